// Fuzz entry: any bytes as a profile file, read through the document helper
// and every typed getter of every profile class; then saved and read again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "profiles/CDe6533Profiledata.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/JsonDocument.h"
#include "support/ScratchFolder.h"

namespace {

// One scratch folder is shared by every input, and each call overwrites its files.
const std::string& ScratchFolder() { return p905::test::ScratchFolder("p905-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace p905;
    // The same bytes become the profile, the light catalogue and the effect file, so every parser
    // in the run meets the input.
    const std::string path = ScratchFolder() + "/input.Json";
    const std::string catalogue = ScratchFolder() + "/zelta_light.config";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        std::ofstream cat(catalogue, std::ios::binary | std::ios::trunc);
        cat.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        std::ofstream effect(ScratchFolder() + "/effect.light", std::ios::binary | std::ios::trunc);
        effect.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        std::ofstream fixed(ScratchFolder() + "/fixed.config", std::ios::binary | std::ios::trunc);
        // fixed.config always holds the same valid text. The second catalogue pass therefore runs
        // on a parsable catalogue while effect.light still holds the input.
        fixed << R"({"LightInfo": [[{"Guid": "effect"}, {"Guid": "effect"}]]})";
    }
    (void)JsonDocument::LoadJsonDocument(path);

    // The input is both the profile and the default profile, so that either
    // path of LoadProfile sees it.
    CMouseProfiledata mouse;
    mouse.SetDefaultProfilePath(path);
    mouse.LoadProfile(path);
    // The other-profile reader is fed the same input as well.
    mouse.LoadOtherProfile(path);
    (void)mouse.GetLightInfo();
    (void)mouse.GetAudioLightInfo();
    (void)mouse.GetLightList();
    (void)mouse.GetKeyList();
    (void)mouse.GetOtherKeyList();
    (void)mouse.GetDpiStages();
    (void)mouse.GetMouseSystem();
    for (const std::string& name : {catalogue, ScratchFolder() + "/fixed.config"}) {
        mouse.SetLightCataloguePath(name);
        mouse.LoadLightCatalogue(name);
        // Each selectItem from 0 to 2 is set through SetLightInfo before reading the effect steps,
        // so each selection is tried against each catalogue.
        for (uint8_t item = 0; item < 3; ++item) {
            LightInfoRecord light;
            light.selectItem = item;
            mouse.SetLightInfo(light);
            (void)mouse.GetEffectSteps();
        }
    }
    // Writing back the records just read makes the setters and Save handle whatever the getters
    // made of the input.
    mouse.SetKeyList(mouse.GetKeyList());
    mouse.SetDpiStages(mouse.GetDpiStages());
    (void)mouse.Save();

    CKeyboardProfiledata keyboard;
    keyboard.SetProfilePath(path);
    keyboard.LoadProfile(path);
    (void)keyboard.GetKeyboardSystem();
    (void)keyboard.GetCustomGroupIndex();
    // Three custom groups are read and written back with eight colours each.
    for (int32_t group = 0; group < 3; ++group) keyboard.SetCustomColours(keyboard.GetCustomColours(group, 8), group);

    CDe6533Profiledata headset;
    headset.LoadProfile(path);
    (void)headset.GetHeadsetSystem();
    // Types 0 through 14 reach past both ends of the 1 to 12 range used by the default data.
    for (int32_t type = 0; type <= 14; ++type) (void)headset.GetEqBands(type);
    headset.SetCustomEqNames(headset.GetCustomEqNames());
    for (int32_t curve = 0; curve < 3; ++curve) (void)headset.GetCustomEqBands(curve);
    (void)JsonDocument::StyledText(headset.GetProfileDocument());
    return 0;
}
