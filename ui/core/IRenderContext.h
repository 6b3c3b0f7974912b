// The painting seam: controls paint into a render context that the drawing
// layer provides (cairo on a window surface or an off-screen PNG). Headless
// builds never create one.
#pragma once

namespace p905 {

class IRenderContext {
public:
    virtual ~IRenderContext() = default;
};

}  // namespace p905
