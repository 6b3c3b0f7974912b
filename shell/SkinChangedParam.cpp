/*
 * Keeps the single skin-change broadcaster in a function-local static built on first call.
 */
#include "shell/SkinChangedParam.h"

namespace p905 {

ObserverImpl<int, SkinChangedParam>& SkinChangedParam::Broadcaster() {
    static ObserverImpl<int, SkinChangedParam> broadcaster;
    return broadcaster;
}

}  // namespace p905
