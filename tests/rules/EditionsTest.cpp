#include "rules/Editions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(EditionsTest, EachCodeHasItsNameTitleAndIdentifier) {
    struct Case {
        int code;
        const char* name;
        const char* title;
        const char* identifier;
    };
    const Case cases[] = {
        {rules::kEdition1A, "1A", "Lumo Sprint 1A", "org.kiv.lumosprint.edition1a"},
        {rules::kEdition1B, "1B", "Lumo Sprint 1B", "org.kiv.lumosprint.edition1b"},
        {rules::kEdition1C, "1C", "Lumo Sprint 1C", "org.kiv.lumosprint.edition1c"},
        {rules::kEdition1D, "1D", "Lumo Sprint 1D", "org.kiv.lumosprint.edition1d"},
        {rules::kUnknownEdition, "", "", ""},
        {4, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_EQ(rules::isEdition(c.code), c.name[0] != '\0');
        EXPECT_EQ(rules::editionName(c.code), c.name);
        EXPECT_EQ(rules::editionTitle(c.code), c.title);
        EXPECT_EQ(rules::editionIdentifier(c.code), c.identifier);
        if (rules::isEdition(c.code)) {
            EXPECT_EQ(rules::editionCodeForName(c.name), c.code);
            EXPECT_EQ(rules::editionCodeForIdentifier(c.identifier), c.code);
        }
    }
    for (const char* name : {"", "1a", "1E", "A", "1AA"}) {
        EXPECT_EQ(rules::editionCodeForName(name), rules::kUnknownEdition) << name;
    }
}

// The table is made from the host's file: every identifier listed there gives its edition's code.
TEST(EditionsTest, EveryIdentifierOfTheHostsFileGivesItsEdition) {
    std::ifstream in(LUMO_EDITIONS_FILE);
    ASSERT_TRUE(in) << LUMO_EDITIONS_FILE;
    std::string line;
    int listed = 0;
    while (std::getline(in, line)) {
        if (line.size() < 3 || line[0] == '#' || line[2] != '=') {
            continue;
        }
        const int code = rules::editionCodeForName(line.substr(0, 2));
        ASSERT_TRUE(rules::isEdition(code)) << line;
        std::istringstream ids(line.substr(3));
        std::string id;
        bool first = true;
        while (std::getline(ids, id, ',')) {
            EXPECT_EQ(rules::editionCodeForIdentifier(id), code) << id;
            if (first) {
                EXPECT_EQ(rules::editionIdentifier(code), id) << "the host reports the first identifier";
                first = false;
            }
            ++listed;
        }
    }
    EXPECT_EQ(listed, 2 * rules::editionCount());
}

TEST(EditionsTest, IdentifiersMatchExactly) {
    for (const char* id : {"", "org.kiv.lumosprint.edition1A", "org.kiv.lumosprint.edition1a ",
                           "org.kiv.lumosprint.edition1a.TV", "org.kiv.lumosprint"}) {
        EXPECT_EQ(rules::editionCodeForIdentifier(id), rules::kUnknownEdition) << '"' << id << '"';
    }
    EXPECT_EQ(rules::editionCodeForIdentifier("org.kiv.lumosprint.edition1c.tv"), rules::kEdition1C);
}

} // namespace
