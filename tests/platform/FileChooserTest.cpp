// The desktop's file dialogs: zenity and kdialog as programs (argument lists,
// and a stand-in program on PATH that answers as they do), and the portal's
// FileChooser against a stand-in portal on a private session bus.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <systemd/sd-bus.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/BusConnection.h"
#include "platform/Event.h"
#include "platform/PortalFileChooser.h"
#include "platform/ProgramFileChooser.h"
#include "support/PrivateBusDaemon.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

using Outcome = FileDialogAnswer::Outcome;

FileDialogRequest SkinImageRequest() {
    FileDialogRequest request;
    request.title = "Choose a background image";
    request.initialName = "*.png";
    request.defaultExtension = "png";
    request.filters = FileDialogRequest::ParseFilterText("(*.png) | *.png |(*.*)|*.*||");
    return request;
}

// Collects the one answer of a chooser.
struct AnswerWait {
    // Built manual-reset, as in the event tests, so once the callback sets it every later Wait or
    // IsSet keeps seeing it set; one answer is all a chooser gives.
    Event done{true};
    std::mutex lock;
    std::optional<FileDialogAnswer> answer;
    // The callback captures this, so the AnswerWait must outlive the chooser's answer; the answer
    // is stored before done is set, so once Wait returns true the optional is filled.
    IFileChooser::Done Callback() {
        return [this](FileDialogAnswer a) {
            std::lock_guard<std::mutex> guard(lock);
            answer = std::move(a);
            done.Set();
        };
    }
};

// Each case is Windows-style filter text, name|pattern pairs closed by "||", with the filters it
// must give. Traced: "Images|*.png; *.jpg|All|*||" splits the second field at ';' and trims,
// giving two patterns; "*.*" comes out as "*". An empty name takes the pattern as its name, a
// blank pattern drops the pair, and a name with no pattern gives nothing.
TEST(FileDialogRequestTest, FilterTextOfTheWindowsDialogs) {
    struct Case {
        const char* text;
        std::vector<FileFilter> expected;
    };
    const Case cases[] = {
        {"(*.png) | *.png |(*.*)|*.*||", {{"(*.png)", {"*.png"}}, {"(*.*)", {"*"}}}},
        {"Images|*.png; *.jpg|All|*||", {{"Images", {"*.png", "*.jpg"}}, {"All", {"*"}}}},
        {"|*.json||", {{"*.json", {"*.json"}}}},          // a filter needs no name
        {"Broken|   |Ok|*.mac||", {{"Ok", {"*.mac"}}}},   // nor is one without a pattern kept
        {"Dangling name||", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::vector<FileFilter> filters = FileDialogRequest::ParseFilterText(c.text);
        // ASSERT returns from the whole test, so a size mismatch ends it before the loop below
        // indexes past the shorter vector.
        ASSERT_EQ(filters.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(filters[i].name, c.expected[i].name) << c.text;
            EXPECT_EQ(filters[i].patterns, c.expected[i].patterns) << c.text;
        }
    }
}

// Complete adds the default extension only in Save mode and only when the last path component has
// none; "bg.PNG" is kept, so the check ignores case, and the dot in the folder "v1.2" does not
// count. InitialFileName gives "" for "*.png", which the request takes as a filter pick, and a
// plain name as it is.
TEST(FileDialogRequestTest, SavedNamesGetTheDefaultExtension) {
    FileDialogRequest request = SkinImageRequest();
    request.mode = FileDialogRequest::Mode::Save;
    EXPECT_EQ(request.Complete("/home/u/bg"), "/home/u/bg.png");
    EXPECT_EQ(request.Complete("/home/u/bg.PNG"), "/home/u/bg.PNG");
    EXPECT_EQ(request.Complete("/home/u/v1.2/bg"), "/home/u/v1.2/bg.png");  // the folder's dot is no extension
    request.mode = FileDialogRequest::Mode::Open;
    EXPECT_EQ(request.Complete("/home/u/bg"), "/home/u/bg");  // an opened file is taken as it is
    EXPECT_EQ(request.InitialFileName(), "");                 // "*.png" picks a filter, it is no name
    request.initialName = "macro.json";
    EXPECT_EQ(request.InitialFileName(), "macro.json");
}

// Zenity gets --file-selection, a --title= argument and one --file-filter="name | patterns" per
// filter, with Save adding --save, --confirm-overwrite and --filename. Kdialog takes the start
// name ("." when there is none) first, then "patterns|name" lines joined by newlines, then --title
// and the title as two separate arguments.
TEST(ProgramFileChooserTest, ArgumentsOfZenityAndKdialog) {
    using Kind = ProgramFileChooser::Kind;
    FileDialogRequest save;
    save.mode = FileDialogRequest::Mode::Save;
    save.title = "Export";
    save.initialName = "macro.json";
    save.filters = {{"JSON", {"*.json"}}};
    struct Case {
        Kind kind;
        FileDialogRequest request;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Kind::Zenity, SkinImageRequest(),
         {"--file-selection", "--title=Choose a background image", "--file-filter=(*.png) | *.png",
          "--file-filter=(*.*) | *"}},
        {Kind::Zenity, save,
         {"--file-selection", "--save", "--confirm-overwrite", "--title=Export", "--filename=macro.json",
          "--file-filter=JSON | *.json"}},
        {Kind::Kdialog, SkinImageRequest(),
         {"--getopenfilename", ".", "*.png|(*.png)\n*|(*.*)", "--title", "Choose a background image"}},
        {Kind::Kdialog, save, {"--getsavefilename", "macro.json", "*.json|JSON", "--title", "Export"}},
    };
    for (const Case& c : cases) {
        // The program name labels which kind a failing case belongs to.
        EXPECT_EQ(ProgramFileChooser::Arguments(c.kind, c.request), c.expected) << ProgramFileChooser::ProgramName(c.kind);
    }
}

// A stand-in zenity on PATH: it writes its arguments to a file, prints what
// the test says and ends with the test's code.
class FakeZenity {
public:
    // The script writes each argument it receives on its own line into the args file, sleeps if
    // asked, prints the output if any and exits with the code. The output sits in single quotes,
    // so a path with spaces such as "My Pictures" comes back as one line.
    FakeZenity(const std::string& output, int code, int sleepSeconds = 0) {
        const std::string script = folder.Path() + "/zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s\\n' \"$@\" > '" << folder.Path() << "/args'\n"
                              << (sleepSeconds > 0 ? "sleep " + std::to_string(sleepSeconds) + "\n" : "")
                              << (output.empty() ? "" : "printf '%s\\n' '" + output + "'\n") << "exit " << code << "\n";
        // Without the execute bit the chooser could not run the script as zenity from PATH.
        chmod(script.c_str(), 0755);
    }
    // Reads the args file whole; it comes back empty if the program never ran.
    std::string Arguments() const {
        std::ifstream in(folder.Path() + "/args");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // folder is declared before path, so it already exists when path's initializer uses it, and
    // PATH is restored before the folder is removed. The folder comes first in PATH so this zenity
    // is found, while /usr/bin and /bin still provide sh, printf and sleep.
    test::TempFolder folder;
    test::ScopedEnv path{"PATH", folder.Path() + ":/usr/bin:/bin"};
};

// Exit code 0 with a printed name gives Chosen with that name, without its trailing newline. Code
// 1, or 0 with no output, gives Cancelled. Any other code gives Unavailable with an empty path,
// even when a name was printed.
TEST(ProgramFileChooserTest, ExitCodeAndOutputMakeTheAnswer) {
    struct Case {
        const char* output;
        int code;
        Outcome outcome;
        const char* path;
    };
    const Case cases[] = {
        {"/home/u/My Pictures/bg.png", 0, Outcome::Chosen, "/home/u/My Pictures/bg.png"},
        {"", 1, Outcome::Cancelled, ""},
        {"", 0, Outcome::Cancelled, ""},  // no name, no file
        {"", 255, Outcome::Unavailable, ""},  // no display, or another failure
        {"/home/u/bg.png", 5, Outcome::Unavailable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeZenity zenity(c.output, c.code);
        ProgramFileChooser chooser(ProgramFileChooser::Kind::Zenity);
        AnswerWait wait;
        // Start only launches the program; the answer arrives later through the callback, so the
        // test waits up to ten seconds on the event.
        ASSERT_TRUE(chooser.Start(SkinImageRequest(), wait.Callback()));
        ASSERT_TRUE(wait.done.Wait(10000));
        EXPECT_EQ(wait.answer->outcome, c.outcome);
        EXPECT_EQ(wait.answer->path, c.path);
        // The same arguments are checked in every case: the exit code and output change only the
        // answer.
        EXPECT_EQ(zenity.Arguments(), "--file-selection\n--title=Choose a background image\n"
                                      "--file-filter=(*.png) | *.png\n--file-filter=(*.*) | *\n");
    }
}

// PATH holds only an empty folder, so kdialog is not found and Start returns false without calling
// back; ADD_FAILURE would flag any call. The scope restores PATH before FakeZenity sets its own.
TEST(ProgramFileChooserTest, NotInstalledRefusesAndCancelEndsTheProgram) {
    test::TempFolder empty;
    {
        test::ScopedEnv path("PATH", empty.Path());
        ProgramFileChooser kdialog(ProgramFileChooser::Kind::Kdialog);
        EXPECT_FALSE(kdialog.Start(SkinImageRequest(), [](FileDialogAnswer) { ADD_FAILURE(); }));
    }
    FakeZenity zenity("/home/u/late.png", 0, 30);
    ProgramFileChooser chooser(ProgramFileChooser::Kind::Zenity);
    AnswerWait wait;
    ASSERT_TRUE(chooser.Start(SkinImageRequest(), wait.Callback()));
    chooser.Cancel();  // returns once the dialog program is gone, long before it would answer
    // The event is still unset, so a cancelled dialog has delivered no answer.
    EXPECT_FALSE(wait.done.IsSet());
}

// A stand-in portal: answers OpenFile and SaveFile with a request object
// named as the portal names it and then sends its Response with the scripted
// answer. It records what it was asked.
class FakePortal {
public:
    // One record per call: the method's member name, the title argument, and the handle_token,
    // filter names and current_name taken from the options.
    struct Asked {
        std::string method;
        std::string title;
        std::string token;
        std::vector<std::string> filterNames;
        std::string currentName;
    };

    // WaitUntilSetUp is called before the constructor returns, so Ready() reports whether SetUp's
    // registration and name request succeeded before a test uses the portal.
    FakePortal(uint32_t response, std::string uri) : response_(response), uri_(std::move(uri)) {
        connection_.Start(
            "", [this](sd_bus* bus) { return SetUp(bus); }, [](const std::string&) {});
        ready_ = connection_.WaitUntilSetUp();
    }
    // The slot is released inside Close's callback, which is handed the bus, so the object
    // registration goes away as the connection closes.
    ~FakePortal() {
        connection_.Close([this](sd_bus*) { slot_ = sd_bus_slot_unref(slot_); });
    }
    bool Ready() const { return ready_; }
    // Returns a copy taken under the lock, since OnCall appends from the bus callback.
    std::vector<Asked> Calls() {
        std::lock_guard<std::mutex> guard(lock_);
        return calls_;
    }

private:
    // Registers OpenFile and SaveFile, both taking "ssa{sv}" and returning an object path, at the
    // portal's object and interface. this is passed as userdata so the static OnCall finds the
    // instance. It then takes the portal's service name and returns false if either step fails.
    bool SetUp(sd_bus* bus) {
        // One static table serves every instance; the userdata tells them apart.
        static const sd_bus_vtable kVtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", &FakePortal::OnCall, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", &FakePortal::OnCall, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END,
        };
        return sd_bus_add_object_vtable(bus, &slot_, PortalFileChooser::kObject, PortalFileChooser::kInterface,
                                        kVtable, this) >= 0 &&
               sd_bus_request_name(bus, PortalFileChooser::kService, 0) >= 0;
    }

    // Reads the parent and title strings, then walks the options dictionary. handle_token and
    // current_name are string variants; filters is a variant holding an array of (name, array of
    // (type, pattern)), from which only the names are kept; other keys are skipped. Only an
    // unreadable parent or title gives -EINVAL.
    static int OnCall(sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto* self = static_cast<FakePortal*>(userdata);
        Asked asked;
        asked.method = sd_bus_message_get_member(m);
        const char* parent = nullptr;
        const char* title = nullptr;
        if (sd_bus_message_read(m, "ss", &parent, &title) < 0) return -EINVAL;
        asked.title = title;
        sd_bus_message_enter_container(m, 'a', "{sv}");
        // enter_container returns a positive value for each dictionary entry and 0 at the array's
        // end, which ends the loop.
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            const std::string name = key;
            if (name == "handle_token" || name == "current_name") {
                const char* value = nullptr;
                sd_bus_message_read(m, "v", "s", &value);
                (name == "handle_token" ? asked.token : asked.currentName) = value;
            } else if (name == "filters") {
                // Enters the variant, then its array; each record's pattern array is skipped, and
                // the two exits below leave the array and then the variant, mirroring the entry.
                sd_bus_message_enter_container(m, 'v', "a(sa(us))");
                sd_bus_message_enter_container(m, 'a', "(sa(us))");
                while (sd_bus_message_enter_container(m, 'r', "sa(us)") > 0) {
                    const char* filterName = nullptr;
                    sd_bus_message_read(m, "s", &filterName);
                    asked.filterNames.emplace_back(filterName);
                    sd_bus_message_skip(m, "a(us)");
                    sd_bus_message_exit_container(m);
                }
                sd_bus_message_exit_container(m);
                sd_bus_message_exit_container(m);
            } else {
                sd_bus_message_skip(m, "v");
            }
            // Leaving the entry lets the next enter_container reach the next key.
            sd_bus_message_exit_container(m);
        }
        // The same RequestPath the chooser uses builds the path from the caller's unique name and
        // its token, so Response is sent on the object the chooser expects. For example, ":1.42"
        // and "p905_7" give ".../request/1_42/p905_7".
        const std::string path = PortalFileChooser::RequestPath(sd_bus_message_get_sender(m), asked.token);
        {
            std::lock_guard<std::mutex> guard(self->lock_);
            self->calls_.push_back(asked);
        }
        sd_bus* bus = sd_bus_message_get_bus(m);
        sd_bus_reply_method_return(m, "o", path.c_str());
        // With no URI the results dictionary is empty; otherwise it has one "uris" entry holding
        // an array with that one string.
        if (self->uri_.empty()) {
            sd_bus_emit_signal(bus, path.c_str(), PortalFileChooser::kRequestInterface, "Response", "ua{sv}",
                               self->response_, 0);
        } else {
            sd_bus_emit_signal(bus, path.c_str(), PortalFileChooser::kRequestInterface, "Response", "ua{sv}",
                               self->response_, 1, "uris", "as", 1, self->uri_.c_str());
        }
        // A positive return tells sd-bus the call was handled; the reply has already been sent.
        return 1;
    }

    const uint32_t response_;
    const std::string uri_;
    BusConnection connection_;
    // Owns the object registration until the destructor releases it.
    sd_bus_slot* slot_ = nullptr;
    bool ready_ = false;
    // Guards calls_, which OnCall writes on the bus side and Calls reads from the test.
    std::mutex lock_;
    std::vector<Asked> calls_;
};

TEST(PortalFileChooserTest, AnswersOfAPortalOnTheSessionBus) {
    test::PrivateBusDaemon sessionBus;
    ASSERT_TRUE(sessionBus.Running());
    struct Case {
        FileDialogRequest::Mode mode;
        uint32_t response;
        const char* uri;
        Outcome outcome;
        const char* path;
    };
    const Case cases[] = {
        {FileDialogRequest::Mode::Open, 0, "file:///home/u/My%20Pictures/bg%2Bdark.png", Outcome::Chosen,
         "/home/u/My Pictures/bg+dark.png"},
        {FileDialogRequest::Mode::Save, 0, "file:///home/u/export", Outcome::Chosen, "/home/u/export.png"},
        {FileDialogRequest::Mode::Open, 1, "", Outcome::Cancelled, ""},
        {FileDialogRequest::Mode::Open, 0, "https://example.org/bg.png", Outcome::Cancelled, ""},  // no local file
        {FileDialogRequest::Mode::Open, 2, "", Outcome::Unavailable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        FakePortal portal(c.response, c.uri);
        ASSERT_TRUE(portal.Ready());
        FileDialogRequest request = SkinImageRequest();
        request.mode = c.mode;
        // Save gets a plain name so current_name is sent; in Open mode none reaches the portal, as
        // the last check expects.
        if (c.mode == FileDialogRequest::Mode::Save) request.initialName = "export";
        PortalFileChooser chooser;
        AnswerWait wait;
        ASSERT_TRUE(chooser.Start(request, wait.Callback()));
        ASSERT_TRUE(wait.done.Wait(10000));
        EXPECT_EQ(wait.answer->outcome, c.outcome);
        EXPECT_EQ(wait.answer->path, c.path);

        // Exactly one call arrives, carrying the request's title, a non-empty handle_token and the
        // two filter names parsed from the filter text.
        const std::vector<FakePortal::Asked> calls = portal.Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, c.mode == FileDialogRequest::Mode::Save ? "SaveFile" : "OpenFile");
        EXPECT_EQ(calls[0].title, "Choose a background image");
        EXPECT_FALSE(calls[0].token.empty());
        EXPECT_EQ(calls[0].filterNames, (std::vector<std::string>{"(*.png)", "(*.*)"}));
        EXPECT_EQ(calls[0].currentName, c.mode == FileDialogRequest::Mode::Save ? "export" : "");
    }
}

// With no portal owning the name, Start still returns true and the failure comes through the
// callback as Unavailable.
TEST(PortalFileChooserTest, ABusWithoutAPortalIsUnavailable) {
    test::PrivateBusDaemon sessionBus;
    ASSERT_TRUE(sessionBus.Running());
    PortalFileChooser chooser;
    AnswerWait wait;
    ASSERT_TRUE(chooser.Start(SkinImageRequest(), wait.Callback()));
    ASSERT_TRUE(wait.done.Wait(10000));
    EXPECT_EQ(wait.answer->outcome, Outcome::Unavailable);

    // Nor does a program without a session bus at all wait for one.
    test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    // The address names a socket that does not exist, so connecting fails; the answer is still
    // delivered, as Unavailable, within the wait.
    PortalFileChooser alone;
    AnswerWait aloneWait;
    ASSERT_TRUE(alone.Start(SkinImageRequest(), aloneWait.Callback()));
    ASSERT_TRUE(aloneWait.done.Wait(10000));
    EXPECT_EQ(aloneWait.answer->outcome, Outcome::Unavailable);
}

// PathOfUri takes only file URIs whose host is empty or "localhost" and percent-decodes them. It
// refuses a decoded NUL, leaves bad escapes such as "%zz" and the cut-off "%4" as written, and
// gives "" for anything else, plain paths included. RequestPath drops the sender's leading ':' and
// turns '.' into '_'.
TEST(PortalFileChooserTest, UrisAndRequestObjects) {
    EXPECT_EQ(PortalFileChooser::PathOfUri("file:///a/b%20c"), "/a/b c");
    EXPECT_EQ(PortalFileChooser::PathOfUri("file://localhost/a"), "/a");
    EXPECT_EQ(PortalFileChooser::PathOfUri("file://otherhost/a"), "");
    EXPECT_EQ(PortalFileChooser::PathOfUri("file:///a%00b"), "");  // no NUL inside a path
    EXPECT_EQ(PortalFileChooser::PathOfUri("file:///a%zz%4"), "/a%zz%4");
    EXPECT_EQ(PortalFileChooser::PathOfUri("/plain/path"), "");
    EXPECT_EQ(PortalFileChooser::RequestPath(":1.42", "p905_7"), "/org/freedesktop/portal/desktop/request/1_42/p905_7");
}

}  // namespace
}  // namespace p905
