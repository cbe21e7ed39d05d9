/*
 * Pins down how a cloud save's progress is read and judged: decimal text becomes a 32-bit integer
 * or nothing, a JSON member becomes an integer through a number or such text, and a whole progress
 * object yields a problem text that is empty when it is accepted. The field table drives the last
 * part, since the valid sample is built from its defaults and then spoiled one rule at a time.
 */
#include "online/CloudSaveFields.h"

#include <gtest/gtest.h>

using nlohmann::json;
using online::CloudFields;
using online::CloudProgressProblem;

namespace {

// Built from the table's own defaults, so a field added there turns up here without an edit.
json Complete() {
    json progress = json::object();
    for (const auto& field : CloudFields()) {
        if (field.isText) progress[field.name] = field.textDefault;
        else progress[field.name] = field.intDefault;
    }
    return progress;
}

TEST(CloudSaveFields, DecimalIntegersAsBothEndsWriteThem) {
    // An empty optional means refused. The range ends are tried on both sides: 2147483647 is read,
    // 2147483648 is not. "00000000001" is refused although its value, 1, would fit.
    const std::pair<const char*, std::optional<int32_t>> cases[] = {
        {"0", 0},
        {"-7", -7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"", {}},
        {"-", {}},
        {"+5", {}},
        {" 5", {}},
        {"5 ", {}},
        {"1.0", {}},
        {"0x10", {}},
        {"12345678901", {}},
        {"00000000001", {}},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(online::ParseDecimalInt32(text), value) << text;
}

TEST(CloudSaveFields, IntegerMembersAreNumbersOrDecimalStrings) {
    EXPECT_EQ(online::CloudInt(json(12)), 12);
    EXPECT_EQ(online::CloudInt(json("12")), 12);
    EXPECT_EQ(online::CloudInt(json(-3)), -3);
    // 4294967296 is 2^32, so a plain cut to 32 bits would give 0 instead of nothing.
    EXPECT_EQ(online::CloudInt(json(4294967296LL)), std::nullopt);
    EXPECT_EQ(online::CloudInt(json(3.5)), std::nullopt);
    EXPECT_EQ(online::CloudInt(json(true)), std::nullopt);
    EXPECT_EQ(online::CloudInt(json(nullptr)), std::nullopt);
    EXPECT_EQ(online::CloudInt(json("twelve")), std::nullopt);
}

TEST(CloudSaveFields, TheTableIsTheSaveFormInOrder) {
    // Stops the test on a wrong size, because the checks below index up to 45, the last of 46.
    ASSERT_EQ(CloudFields().size(), 46u);
    EXPECT_STREQ(CloudFields()[0].name, "CharacterName");
    EXPECT_STREQ(CloudFields()[0].textDefault, "Cute Boy");
    EXPECT_STREQ(CloudFields()[4].name, "LastChestOpen");
    EXPECT_STREQ(CloudFields()[26].name, "SpringEasyLevelReached");
    EXPECT_STREQ(CloudFields()[30].name, "WinterEasyLevelReached");
    EXPECT_STREQ(CloudFields()[45].name, "FactoryExpertLevelReached");
    int texts = 0;
    for (const auto& f : CloudFields()) texts += f.isText;
    EXPECT_EQ(texts, 2);
}

TEST(CloudSaveFields, ProgressIsCheckedWhole) {
    // The untouched sample has to pass first; otherwise the refusals below could come from
    // something other than the one change made.
    EXPECT_EQ(CloudProgressProblem(Complete()), "");
    struct Case {
        const char* what;
        json progress;
    };
    auto with = [](const char* key, json value) {
        json p = Complete();
        p[key] = value;
        return p;
    };
    auto without = [](const char* key) {
        json p = Complete();
        p.erase(key);
        return p;
    };
    const Case cases[] = {
        {"not an object", json::array()},
        {"a field missing", without("Coins")},
        {"the last field missing", without("FactoryExpertLevelReached")},
        {"a text that is a number", with("CharacterName", 5)},
        {"an integer that is a word", with("Coins", "many")},
        {"an integer beyond 32 bits", with("Diamonds", 5000000000LL)},
        {"a fraction", with("Coins", 1.5)},
        {"a level below 1", with("WinterHardLevelReached", 0)},
        {"a text too long", with("LastChestOpen", std::string(65, '9'))},
        // Counts the game's counters cannot hold: below zero, or more owed
        // back than the diamond counter can take.
        {"coins below zero", with("Coins", -5)},
        {"diamonds below zero", with("Diamonds", "-1")},
        {"diamonds owed below zero", with("DiamondsToGenerate", -1)},
        {"diamonds owed past the counter's top", [&] {
             // Each value is in range alone; only the sum, 2147483648, is one too many.
             json p = with("Diamonds", 2147483647);
             p["DiamondsToGenerate"] = 1;
             return p;
         }()},
    };
    // Asks only that some problem is named, not which one.
    for (const auto& c : cases) EXPECT_NE(CloudProgressProblem(c.progress), "") << c.what;
    EXPECT_EQ(CloudProgressProblem(with("Coins", "42")), "");  // a string holding a number is fine
    EXPECT_EQ(CloudProgressProblem(with("Coins", 2147483647)), "");
    EXPECT_EQ(CloudProgressProblem(with("Diamonds", 2147483647)), "");  // with nothing owed back
    EXPECT_EQ(CloudProgressProblem(with("Music", -5)), "");  // the game copies what it is sent
}

}  // namespace
