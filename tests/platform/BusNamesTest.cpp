/*
 * Checks the mapping of window class and title, mutex names and message numbers onto desktop-bus
 * names and texts. Each window case is checked both ways: the built name must match and must parse
 * back to the same class and title. Malformed names must not parse, overlong names come back
 * empty, and messages travel as a registered text or as '#' and a decimal number.
 */
#include "platform/BusNames.h"

#include <gtest/gtest.h>

#include "platform/WindowMessages.h"

namespace p905 {
namespace {

TEST(BusNamesTest, WindowNamesCarryClassAndTitleAndParseBack)
{
    struct Case {
        const char* className;
        const char* title;
        const char* busName;
    };
    // Every byte but a letter or digit becomes '_' and two lowercase hex digits, so '-' (0x2d)
    // turns "P905-DAL" into "P905_2dDAL", and an empty class or title leaves only its letter.
    const Case cases[] = {
        {"P905-DALAudioRecord", "P905-DALAUDIORECORD",
         "io.p905.DAL.Window.CP905_2dDALAudioRecord.TP905_2dDALAUDIORECORD"},
        {"", "WorkTool", "io.p905.DAL.Window.C.TWorkTool"},
        {"a.b_c", "", "io.p905.DAL.Window.Ca_2eb_5fc.T"},
        {"\xE6\x8E\xA7", "x y", "io.p905.DAL.Window.C_e6_8e_a7.Tx_20y"},  // UTF-8 bytes one by one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.busName);
        EXPECT_EQ(BusNames::WindowName(c.className, c.title), c.busName);
        auto parsed = BusNames::ParseWindowName(c.busName);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->className, c.className);
        EXPECT_EQ(parsed->title, c.title);
    }
    EXPECT_EQ(BusNames::WindowPath("P905-DAL", ""), "/io/p905/DAL/Window/CP905_2dDAL/T");
    EXPECT_EQ(BusNames::MutexName("P905-DAL"), "io.p905.DAL.Mutex.NP905_2dDAL");
}

TEST(BusNamesTest, ForeignAndMalformedNamesAreNotWindows)
{
    // Refused in turn: a unique connection name, a foreign name, a mutex name, a missing or
    // unknown part letter, an escape cut short or with non-hex or uppercase digits, and an extra
    // trailing part.
    for (const char* name : {":1.42", "org.freedesktop.DBus", "io.p905.DAL.Mutex.NP905", "io.p905.DAL.Window.",
                             "io.p905.DAL.Window.CA", "io.p905.DAL.Window.XA.TB", "io.p905.DAL.Window.CA.XB",
                             "io.p905.DAL.Window.C_2.TB", "io.p905.DAL.Window.C_zz.TB", "io.p905.DAL.Window.C_2D.TB",
                             "io.p905.DAL.Window.C_41.TB",  // "A" has one spelling only
                             "io.p905.DAL.Window.CA.TB.C"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(BusNames::ParseWindowName(name).has_value());
    }
}

TEST(BusNamesTest, NamesLongerThanTheBusAllowsAreRefused)
{
    const std::string longTitle(200, '-');  // 600 characters escaped
    EXPECT_EQ(BusNames::WindowName("c", longTitle), "");
    EXPECT_EQ(BusNames::MutexName(longTitle), "");
}

TEST(BusNamesTest, MessagesTravelByTextOrByNumber)
{
    const uint32_t registered = RegisterWindowMessage("Game_Death");
    EXPECT_EQ(BusNames::MessageToText(registered), "Game_Death");
    EXPECT_EQ(BusNames::MessageFromText("Game_Death"), registered);
    EXPECT_EQ(BusNames::MessageToText(WM_COPYDATA), "#74");
    // The text is read as decimal, and 3093 is 0xC15.
    EXPECT_EQ(BusNames::MessageFromText("#3093"), 0xC15u);

    EXPECT_EQ(BusNames::MessageToText(0xFFFF), "");  // a registered-range number nobody registered
    // Each gives 0: empty, a bare '#', a sign, trailing characters, numbers too large to be taken,
    // and a text nobody registered.
    for (const char* bad : {"", "#", "#-1", "#12x", "#49152", "#99999999999", "never registered text"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(BusNames::MessageFromText(bad), 0u);
    }
}

}  // namespace
}  // namespace p905
