// The audit's overlay checks: the settings panel and the pages laid out as the game lays them out, from a
// table of frame sizes, with the faults a pack can have.

#include "OverlayLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace {

// The sample pack's sizes at 960 x 640.
std::map<std::string, std::pair<double, double>> goodSizes() {
    // The keys must match, letter for letter and with their odd spellings, the frame names that
    // the layout code asks for; a name that is not found drops its whole overlay. The map is
    // returned by value, so each test changes its own copy.
    std::map<std::string, std::pair<double, double>> s = {
        {"settingsBackground.png", {760, 540}},
        {"setteingClose.png", {60, 60}},
        {"setteingCloseHighlited.png", {60, 60}},
        {"onButton.png", {46, 46}},
        {"offButton.png", {46, 46}},
        {"onText.png", {44, 34}},
        {"offText.png", {44, 34}},
        {"guideClose.png", {60, 60}},
        {"guideCloseHighlited.png", {60, 60}},
        {"downArrow.png", {60, 60}},
        {"downArrowHighlited.png", {60, 60}},
        {"creditClose.png", {60, 60}},
        {"creditCloseHighlited.png", {60, 60}},
        {"closeKIV.png", {60, 60}},
        {"closeKIVHighlited.png", {60, 60}},
    };
    // Adds nine entries, among them ausFlag.png, ausFlagHover.png and ausText.png. The hover frame
    // is as large as the plain one, and a test breaks exactly that.
    for (const char* a : {"aus", "uk", "usa"}) {
        s[std::string(a) + "Flag.png"] = {130, 88};
        s[std::string(a) + "FlagHover.png"] = {130, 88};
        s[std::string(a) + "Text.png"] = {130, 34};
    }
    for (const char* p : {"slow", "med", "fast"}) {
        s[std::string(p) + "Icon.png"] = {110, 110};
        s[std::string(p) + "IconHover.png"] = {110, 110};
        s[std::string(p) + "Text.png"] = {130, 40};
    }
    return s;
}

std::vector<std::string> problemsOf(const std::map<std::string, std::pair<double, double>>& sizes, int width,
                                    int height, const std::string& overlay) {
    // Returns false for an unknown frame and leaves w and h untouched. It holds sizes by
    // reference, so it may be used only during this call.
    auto lookup = [&](const std::string& frame, double& w, double& h) {
        auto it = sizes.find(frame);
        if (it == sizes.end()) {
            return false;
        }
        w = it->second.first;
        h = it->second.second;
        return true;
    };
    for (const auto& layout : audit::overlayLayouts(width, height, lookup)) {
        if (layout.name == overlay) {
            return audit::overlayProblems(layout, height);
        }
    }
    // An overlay that was not laid out gives a line of its own, because an empty list would look
    // the same as an overlay without problems.
    return {"no " + overlay + " layout"};
}

// Looks for a part of a message, so a case can name the one fault it cares about while the same
// change causes further lines. An empty list gives false.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(OverlayAuditTest, TheSamplePacksSizesPassOnEveryOverlay) {
    // The later tests rely on this baseline: each changes a few of these sizes and expects the
    // fault to follow from that.
    for (const char* overlay : {"settings", "guide", "credits", "maker"}) {
        EXPECT_EQ(problemsOf(goodSizes(), 960, 640, overlay), std::vector<std::string>{}) << overlay;
    }
}

TEST(OverlayAuditTest, FaultsOfThePanelAreNamed) {
    struct Case {
        const char* what;
        std::map<std::string, std::pair<double, double>> changes;
        const char* reported;
    };
    // Each entry overrides only the sizes it lists. The flags, for example, grow from 130x88 to
    // 150x100, which is enough for two neighbours in the row to touch.
    const Case cases[] = {
        {"flags too wide for their row",
         {{"ukFlag.png", {150, 100}}, {"ausFlag.png", {150, 100}}},
         "the aus flag overlaps the uk flag"},
        {"a faded flag larger than the full one", {{"usaFlagHover.png", {200, 88}}}, "overlaps the usa flag"},
        {"captions too wide for the music column", {{"onText.png", {64, 36}}}, "the on caption reaches outside"},
        {"captions too small to read", {{"slowText.png", {130, 20}}}, "the slow caption is 20 units tall"},
        {"a panel too small for its rows", {{"settingsBackground.png", {500, 400}}}, "overlaps"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that the changes of one do not reach the next.
        auto sizes = goodSizes();
        for (const auto& change : c.changes) {
            sizes[change.first] = change.second;
        }
        const auto problems = problemsOf(sizes, 960, 640, "settings");
        EXPECT_TRUE(mentions(problems, c.reported)) << c.what << ": " << ::testing::PrintToString(problems);
    }
}

TEST(OverlayAuditTest, TheGuidesArrowMustStayOnTheScreenWhileItTurns) {
    auto sizes = goodSizes();
    // A turning 80x80 square reaches about 57 units from its centre, against about 42 for the
    // sample's 60x60. That is too far on the 960x640 screen but fits on 1280x800, as the two
    // checks below show.
    sizes["downArrow.png"] = {80, 80};
    EXPECT_TRUE(mentions(problemsOf(sizes, 960, 640, "guide"), "the page arrow reaches outside the screen"));
    EXPECT_TRUE(problemsOf(sizes, 1280, 800, "guide").empty());
    // The larger arrow is still in the map; it does not disturb this check, which looks only for
    // the close button's message.
    sizes["creditClose.png"] = {200, 200};
    EXPECT_TRUE(mentions(problemsOf(sizes, 960, 640, "credits"), "the close button reaches outside the screen"));
}

TEST(OverlayAuditTest, AMissingFrameLeavesItsOverlayOutRatherThanGuessing) {
    auto sizes = goodSizes();
    // One absent hover picture is enough to leave out all of the settings overlay, so the result
    // is the line problemsOf returns when it finds no layout.
    sizes.erase("medIconHover.png");
    EXPECT_EQ(problemsOf(sizes, 960, 640, "settings"), std::vector<std::string>{"no settings layout"});
}

} // namespace
