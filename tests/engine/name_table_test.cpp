#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "name_table.h"

namespace {
std::vector<std::string> Order(const NameTable<int>& table) {
    std::vector<std::string> names;
    table.ForEach([&](std::string_view name, int) { names.emplace_back(name); });
    return names;
}

// Names whose hashes fall into the same bucket, found by trying.
std::pair<std::string, std::string> TwoNamesInOneBucket() {
    std::string first = "a";
    for (char c = 'b'; c <= 'z'; ++c) {
        for (char d = 'a'; d <= 'z'; ++d) {
            std::string other{c, d};
            if (HashName(other) % 17 == HashName(first) % 17) return {first, other};
        }
    }
    return {};
}

TEST(NameTable, HashIsTimes33PlusByte) {
    EXPECT_EQ(HashName(""), 0u);
    EXPECT_EQ(HashName("a"), 97u);
    EXPECT_EQ(HashName("pi"), 112u * 33u + 105u);
    EXPECT_EQ(HashName(std::string(8, '\xFF')), [] {
        std::uint32_t h = 0;
        for (int i = 0; i < 8; ++i) h = h * 33u + 255u;
        return h;
    }());
}

TEST(NameTable, FindOnAnUntouchedTableFindsNothing) {
    NameTable<int> table;
    EXPECT_EQ(table.Find("a"), nullptr);
    EXPECT_FALSE(table.Remove("a"));
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_TRUE(Order(table).empty());
}

TEST(NameTable, SetMakesZeroEntriesAndKeepsTheirPlace) {
    NameTable<int> table;
    EXPECT_EQ(table.Set("a"), 0);
    table.Set("a") = 5;
    table.Set("b") = 6;
    auto before = Order(table);
    table.Set("a") = 7;
    EXPECT_EQ(Order(table), before);
    EXPECT_EQ(*table.Find("a"), 7);
    EXPECT_EQ(table.Count(), 2u);
}

TEST(NameTable, NamesAreCaseSensitive) {
    NameTable<int> table;
    table.Set("a") = 1;
    table.Set("A") = 2;
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(*table.Find("a"), 1);
    EXPECT_EQ(*table.Find("A"), 2);
}

TEST(NameTable, NewestFirstWithinABucketAscendingBuckets) {
    auto [a, b] = TwoNamesInOneBucket();
    ASSERT_FALSE(b.empty());
    NameTable<int> table;
    table.Set(a);
    table.Set(b);
    EXPECT_EQ(Order(table), (std::vector<std::string>{b, a}));
    table.Remove(b);
    table.Set(b);
    EXPECT_EQ(Order(table), (std::vector<std::string>{b, a}));
    table.Remove(a);
    table.Set(a);
    EXPECT_EQ(Order(table), (std::vector<std::string>{a, b}));

    NameTable<int> keywords;  // "pi" lands in a lower bucket than "e"
    keywords.Set("pi");
    keywords.Set("e");
    EXPECT_EQ(Order(keywords), (std::vector<std::string>{"pi", "e"}));
}

TEST(NameTable, RemovingTheLastEntryLeavesAFreshTable) {
    NameTable<int> table;
    table.Set("only") = 3;
    EXPECT_TRUE(table.Remove("only"));
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_TRUE(Order(table).empty());
    EXPECT_EQ(table.Find("only"), nullptr);
    table.Set("next") = 4;
    EXPECT_EQ(Order(table), (std::vector<std::string>{"next"}));
    table.Clear();
    EXPECT_TRUE(Order(table).empty());
    EXPECT_EQ(table.Set("next"), 0);
}

TEST(NameTable, RemoveUnlinksFromTheMiddleOfAChain) {
    auto [a, b] = TwoNamesInOneBucket();
    NameTable<int> table;
    table.Set(a) = 1;
    table.Set("zz") = 2;
    table.Set(b) = 3;
    EXPECT_TRUE(table.Remove(a));
    EXPECT_FALSE(table.Remove(a));
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_EQ(*table.Find(b), 3);
    EXPECT_EQ(*table.Find("zz"), 2);
}
}  // namespace

namespace {
// The order a table of 17 chains, newest first, must show for these names.
std::vector<std::string> ModelOrder(const std::vector<std::string>& inserted) {
    std::vector<std::string> order;
    for (std::uint32_t bucket = 0; bucket < 17; ++bucket) {
        for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
            if (HashName(*it) % 17 == bucket) order.push_back(*it);
        }
    }
    return order;
}

TEST(NameTable, ManyEntriesKeepTableOrderThroughGrowthAndRemoval) {
    NameTable<int> table;
    std::vector<std::string> live;
    for (int i = 0; i < 5000; ++i) {
        std::string name = "v" + std::to_string(i);
        table.Set(name) = i;
        live.push_back(name);
    }
    for (int i = 0; i < 5000; i += 3) EXPECT_TRUE(table.Remove("v" + std::to_string(i)));
    std::erase_if(live, [](const std::string& name) { return std::stoi(name.substr(1)) % 3 == 0; });
    table.Set("v0") = -1;  // removed and set again: at the head of its chain
    live.push_back("v0");
    EXPECT_EQ(Order(table), ModelOrder(live));
    EXPECT_EQ(table.Count(), live.size());
    EXPECT_EQ(*table.Find("v4999"), 4999);
    EXPECT_EQ(*table.Find("v0"), -1);
    EXPECT_EQ(table.Find("v3"), nullptr);
}
}  // namespace
