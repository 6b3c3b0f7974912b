/*
 * Checks SupportedDeviceTable in four steps. It first checks the static product rows: unique
 * interfaces, one vendor, an unbound start, symmetric partners, and the interface layout each kind
 * must use. It then matches paths by their tagged fields with PreMatch and hands rows out with
 * Bind, Unbind and RowOfPath. Next a probe walks a VirtualHidBus mouse. Last, the udev rule file
 * must list each product.
 */
#include "device/hid/SupportedDeviceTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "device/hid/CHidDevice.h"
#include "device/hid/HidTestDescriptors.h"
#include "device/hid/VirtualHidBus.h"
#include "platform/Text.h"

namespace p905 {
namespace {

TEST(SupportedDeviceTableTest, RowsAreUniqueAndPartnersPointBack) {
    const auto rows = SupportedDeviceTable::ProductRows();
    // An interface is identified by vendor, product, interface and collection.
    std::set<std::tuple<uint16_t, uint16_t, uint32_t, uint32_t>> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        const SupportedDeviceRow& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_TRUE(seen.insert({row.vendorId, row.productId, row.interfaceNumber, row.collectionNumber}).second)
            << "duplicate interface";
        EXPECT_EQ(row.vendorId, SupportedDeviceTable::kVendorId);
        // Rows start unbound, with no path and not connected.
        EXPECT_TRUE(row.path.empty());
        EXPECT_FALSE(row.connected);
        if (!row.hasPartner) {
            EXPECT_EQ(row.partner, -1);
            continue;
        }
        // partner is an index into the same rows, -1 when there is none.
        ASSERT_GE(row.partner, 0);
        ASSERT_LT(static_cast<size_t>(row.partner), rows.size());
        const SupportedDeviceRow& partner = rows[row.partner];
        EXPECT_TRUE(partner.hasPartner);
        EXPECT_EQ(partner.partner, static_cast<int>(i)) << "partner does not point back";
        // Partners are different products sharing role, interface and collection.
        EXPECT_NE(partner.productId, row.productId);
        EXPECT_EQ(partner.role, row.role);
        EXPECT_EQ(partner.interfaceNumber, row.interfaceNumber);
        EXPECT_EQ(partner.collectionNumber, row.collectionNumber);
    }
}

TEST(SupportedDeviceTableTest, EveryKindUsesItsInterfaceLayout) {
    struct Layout {
        uint32_t interfaceNumber, collectionNumber;
        uint16_t usagePage, usage;
    };
    // vendor2 and vendor4 differ only in the collection number; events is the consumer collection,
    // number 3, on interface 0.
    const Layout vendor2{1, 2, 0xFF1C, 0x92}, vendor4{1, 4, 0xFF1C, 0x92}, events{0, 3, 0x000C, 0x0001};
    // kind -> {command layout, event layout (or none)}
    const std::map<uint8_t, std::pair<Layout, std::optional<Layout>>> expected = {
        {kKindKeyboardCable, {vendor4, events}},   {kKindKeyboardReceiver, {vendor4, events}},
        {kKindMouseCable, {vendor2, events}},      {kKindMouseReceiver, {vendor2, events}},
        {kKindMousePad, {vendor4, events}},        {kKindHeadset, {{3, 0, 0x000C, 0x0001}, std::nullopt}},
    };
    std::map<uint8_t, int> commandRows, eventRows;
    for (const SupportedDeviceRow& row : SupportedDeviceTable::ProductRows()) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        ASSERT_TRUE(expected.count(row.kind));
        const auto& [command, event] = expected.at(row.kind);
        // An event row for a kind with no event layout, such as the headset, fails here.
        ASSERT_TRUE(row.role == kRoleCommand || (row.role == kRoleEvent && event));
        const Layout& layout = row.role == kRoleCommand ? command : *event;
        EXPECT_EQ(row.interfaceNumber, layout.interfaceNumber);
        EXPECT_EQ(row.collectionNumber, layout.collectionNumber);
        EXPECT_EQ(row.usagePage, layout.usagePage);
        EXPECT_EQ(row.usage, layout.usage);
        // Counts the row under its role so each kind can be checked for exactly one of each.
        ++(row.role == kRoleCommand ? commandRows : eventRows)[row.kind];
    }
    for (const auto& [kind, layouts] : expected) {
        EXPECT_EQ(commandRows[kind], 1) << "kind " << int(kind);
        // A kind without an event layout must have no event row.
        EXPECT_EQ(eventRows[kind], layouts.second ? 1 : 0) << "kind " << int(kind);
    }
}

// Two rows with the same interface, so that "first free row" is visible.
std::vector<SupportedDeviceRow> TwinRows() {
    // Two copies of the same unbound, partnerless row, so a second Bind can only take index 1.
    SupportedDeviceRow row{0x3A5C, 0x0905, 1, 2, kKindMouseCable, kRoleCommand, 0xFF1C, 0x92, false, -1, {}, false};
    return {row, row};
}

TEST(SupportedDeviceTableTest, PreMatchNeedsAllFourPathNumbersAndAFreeRow) {
    SupportedDeviceTable table;
    const struct {
        const char* path;
        bool matches;
    } cases[] = {
        {"/dev/hidraw1#vid_3a5c&pid_0905&mi_01&col02", true},
        {"/dev/hidraw1#VID_3A5C&PID_0905&MI_01&COL02", true},
        {"/dev/hidraw1#vid_3a5c&pid_0905&mi_01&col01", false},   // the pointer collection
        {"/dev/hidraw1#vid_3a5c&pid_0905&mi_00&col02", false},
        {"/dev/hidraw1#vid_3a5d&pid_0905&mi_01&col02", false},
        {"/dev/hidraw1#vid_3a5c&pid_0930&mi_03", true},          // headset: no collection tag, row collection 0
        {"/dev/hidraw1#vid_3a5c&pid_0930&mi_03&col01", false},
        {"/dev/hidraw1#vid_3a5c&pid_0911&mi_00&col03", true},
    };
    // PreMatch returns a free row's index or -1. Tags match case-insensitively, and a missing col
    // tag counts as 0, which is why the headset path matches and its &col01 form does not.
    for (const auto& c : cases) EXPECT_EQ(table.PreMatch(c.path) >= 0, c.matches) << c.path;

    const std::string path = "/dev/hidraw1#vid_3a5c&pid_0905&mi_01&col02";
    const int row = table.Bind(path, 0x3A5C, 0x0905, 0xFF1C, 0x92);
    ASSERT_GE(row, 0);
    // PreMatch only considers free rows.
    EXPECT_EQ(table.PreMatch("/dev/hidraw9#vid_3a5c&pid_0905&mi_01&col02"), -1) << "its only row is bound";
}

TEST(SupportedDeviceTableTest, BindTakesTheFirstFreeRowAndNeverOneTwice) {
    SupportedDeviceTable table(TwinRows());
    const std::string first = "/dev/hidraw1#vid_3a5c&pid_0905&mi_01&col02";
    const std::string second = "/dev/hidraw2#vid_3a5c&pid_0905&mi_01&col02";
    const std::string third = "/dev/hidraw3#vid_3a5c&pid_0905&mi_01&col02";
    EXPECT_EQ(table.Bind(first, 0x3A5C, 0x0905, 0xFF1C, 0x92), 0);
    // A path already bound cannot take another row, even with one free.
    EXPECT_EQ(table.Bind(first, 0x3A5C, 0x0905, 0xFF1C, 0x92), -1) << "a bound path binds no second row";
    EXPECT_EQ(table.Bind(second, 0x3A5C, 0x0905, 0xFF1C, 0x92), 1);
    EXPECT_EQ(table.Bind(third, 0x3A5C, 0x0905, 0xFF1C, 0x92), -1) << "no free row left";
    EXPECT_EQ(table.RowOfPath(second), 1);

    table.Unbind(0);
    EXPECT_EQ(table.RowOfPath(first), -1);
    // Unbind frees the row and forgets its path, so the lowest index is reused.
    EXPECT_EQ(table.Bind(third, 0x3A5C, 0x0905, 0xFF1C, 0x92), 0) << "the freed row binds again";
}

TEST(SupportedDeviceTableTest, BindComparesAttributesAndUsagesNotPathIds) {
    SupportedDeviceTable table;
    const std::string path = "/dev/hidraw1#vid_3a5c&pid_0905&mi_01&col02";
    EXPECT_EQ(table.Bind(path, 0x3A5C, 0x0905, 0x0001, 0x0002), -1) << "wrong usage page and usage";
    // The product comes from the passed attributes, not from the path's pid, and 0x0907 has no
    // row.
    EXPECT_EQ(table.Bind(path, 0x3A5C, 0x0907, 0xFF1C, 0x92), -1) << "attributes name an unknown product";
    const int row = table.Bind(path, 0x3A5C, 0x0905, 0xFF1C, 0x92);
    ASSERT_GE(row, 0);
    EXPECT_EQ(table.Row(row).kind, kKindMouseCable);
    // A bound row records the path it was bound with.
    EXPECT_EQ(table.Row(row).path, path);
}

TEST(SupportedDeviceTableTest, ProbeOfVirtualMouseBindsCommandAndEventRows) {
    auto& bus = VirtualHidBus::Instance();
    bus.Plug({0x3A5C, 0x0906, 1, 1, test::kMouseCommandInterface}, nullptr);
    bus.Plug({0x3A5C, 0x0906, 1, 0, test::kEventInterface}, nullptr);
    SupportedDeviceTable table;
    // The no-op deleter keeps the shared pointer from deleting the bus singleton.
    CHidDevice probe(std::shared_ptr<IHidBackend>(&bus, [](IHidBackend*) {}));
    ASSERT_TRUE(probe.Enumerate());
    std::vector<SupportedDeviceRow> bound;
    while (auto path = probe.NextPath()) {
        // PreMatch filters paths before any open; Bind then reads attributes and usages from the
        // open probe.
        if (table.PreMatch(*path) < 0) continue;
        ASSERT_TRUE(probe.Open(*path, true, false, true, false));
        const int row = table.Bind(*path, probe);
        probe.Close();
        if (row >= 0) bound.push_back(table.Row(row));
    }
    // Unplugged before the count checks so that, when those checks fail, the singleton bus is
    // still empty for later tests.
    bus.UnplugAll();
    // The two interfaces have 2 + 3 collections; the vendor one binds first, then the consumer
    // one.
    ASSERT_EQ(bound.size(), 2u) << "of five collections, the vendor one and the consumer one";
    EXPECT_EQ(bound[0].kind, kKindMouseReceiver);
    EXPECT_EQ(bound[0].role, kRoleCommand);
    EXPECT_EQ(bound[1].kind, kKindMouseReceiver);
    EXPECT_EQ(bound[1].role, kRoleEvent);
}

}  // namespace
}  // namespace p905

namespace p905 {
namespace {

TEST(SupportedDeviceTableTest, UdevRuleGrantsEveryProductOfTheTable) {
    std::ifstream in(P905_UDEV_RULE_FILE);
    ASSERT_TRUE(in) << P905_UDEV_RULE_FILE;
    std::string rule, line;
    while (std::getline(in, line)) {
        // Empty lines and lines starting with '#' are dropped, and the rest are joined with no
        // separator, so the checks below are plain substring searches.
        if (!line.empty() && line[0] != '#') rule += line;
    }
    EXPECT_NE(rule.find("SUBSYSTEM==\"hidraw\""), std::string::npos);
    EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos);
    EXPECT_NE(rule.find(Text::Format("ATTRS{idVendor}==\"%04x\"", SupportedDeviceTable::kVendorId)), std::string::npos);
    for (const SupportedDeviceRow& row : SupportedDeviceTable::ProductRows()) {
        // Each product ID must appear as four lowercase hex digits somewhere in the rule.
        EXPECT_NE(rule.find(Text::Format("%04x", row.productId)), std::string::npos) << row.productId;
    }
}

}  // namespace
}  // namespace p905
