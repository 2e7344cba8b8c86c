// The base form's placement: edge coding, reading back on another screen, the stored file,
// KeepOnScreen, and the stopwatch.
#include "framework/VornForms.h"
#include "framework/VornScreen.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetScreenSize(1920, 1080);
        PlacementFileName = Dir.File("Ormelin.ini");
        Form.SetCaption("Raportti");
    }
    void TearDown() override {
        SetScreenSize(0, 0);
        SetCompositorPlacement(-1);
    }
    void Place(int L, int T, int W, int H) {
        Form.move(L, T);
        Form.resize(W, H);
    }
    std::string Geometry() {
        return std::to_string(Form.Left()) + "," + std::to_string(Form.Top()) + "," + std::to_string(Form.Width()) +
               "," + std::to_string(Form.Height());
    }
    TempDir Dir;
    TVornForm Form;
};

struct TextCase {
    const char* Name;
    int Left, Top, Width, Height;
    const char* Text;
};

TEST_F(PlacementTest, PlacementTextCodesEdgesWithin250Pixels) {
    const TextCase Cases[] = {
        {"near_right_edge", 1500, 100, 400, 600, "-1420,100,400,600"},
        {"exactly_250_from_right", 1270, 100, 400, 600, "1270,100,400,600"},
        {"249_from_right", 1271, 100, 400, 600, "-1649,100,400,600"},
        {"near_bottom_edge", 100, 700, 400, 200, "100,-1380,400,200"},
        {"left_monitor", -1500, 100, 400, 600, "-1500,100,400,600"},
        {"past_right_edge", 1950, 100, 100, 100, "-970,100,100,100"},
    };
    for (const TextCase& C : Cases) {
        Place(C.Left, C.Top, C.Width, C.Height);
        EXPECT_EQ(Form.PlacementText(), C.Text) << C.Name;
    }
}

struct ApplyCase {
    const char* Name;
    int ScreenWidth;
    const char* Text;
    bool Result;
    const char* Geometry;  // after applying to a window at 10,20,30,40
};

TEST_F(PlacementTest, ApplyPlacementDecodesOnTheScreenOfNow) {
    const ApplyCase Cases[] = {
        {"read_back_on_smaller_screen", 1280, "-1420,100,400,600", true, "860,100,400,600"},
        {"left_monitor_comes_to_primary", 1920, "-1500,100,400,600", true, "1420,100,400,600"},
        {"small_negative_stays", 1920, "-500,100,400,600", true, "-500,100,400,600"},
        {"field_cut_to_8_characters", 1920, "12345678901,5,50,50", true, "12345678,5,50,50"},
        {"three_numbers", 1920, "1,2,3", false, "10,20,30,40"},
        {"not_a_number", 1920, "x1,2,3,4", false, "10,20,30,40"},
        {"empty", 1920, "", false, "10,20,30,40"},
    };
    for (const ApplyCase& C : Cases) {
        SetScreenSize(C.ScreenWidth, 1080);
        Place(10, 20, 30, 40);
        EXPECT_EQ(Form.ApplyPlacement(C.Text), C.Result) << C.Name;
        EXPECT_EQ(Geometry(), C.Geometry) << C.Name;
    }
}

TEST_F(PlacementTest, SavedUnderTheCaptionReadAtLoadAndSharedBySameCaption) {
    Form.LoadPlacement();
    Place(1500, 100, 400, 600);
    Form.SetCaption("Something else meanwhile");
    Form.SavePlacement();
    EXPECT_EQ(Form.Caption(), "Raportti");
    EXPECT_NE(TempDir::Read(PlacementFileName).find("[Raportti]\r\nPaikka=-1420,100,400,600\r\n"), std::string::npos)
        << TempDir::Read(PlacementFileName);

    TVornForm Other;
    Other.SetCaption("Raportti");
    EXPECT_TRUE(Other.LoadPlacement());
    EXPECT_EQ(Other.Left(), 1500);
    EXPECT_EQ(Other.Width(), 400);
}

TEST_F(PlacementTest, LoadGivesTrueForAnUnusableValueAndChangesNothing) {
    Dir.Write("Ormelin.ini", "[Raportti]\r\nPaikka=1,2,3\r\n");
    Place(10, 20, 30, 40);
    EXPECT_TRUE(Form.LoadPlacement());
    EXPECT_EQ(Geometry(), "10,20,30,40");
    Form.SetCaption("Nowhere");
    EXPECT_FALSE(Form.LoadPlacement());
}

TEST_F(PlacementTest, MinimisedOrMaximisedWindowWritesNothing) {
    Dir.Write("Ormelin.ini", "[Raportti]\r\nPaikka=1,2,300,400\r\n");
    Form.LoadPlacement();
    for (Qt::WindowState State : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        Form.setWindowState(State);
        Form.SavePlacement();
        EXPECT_NE(TempDir::Read(PlacementFileName).find("Paikka=1,2,300,400"), std::string::npos);
    }
}

TEST_F(PlacementTest, WhereTheCompositorPlacesTheSizeIsKeptAndTheStoredPositionStays) {
    SetCompositorPlacement(1);
    Dir.Write("Ormelin.ini", "[Raportti]\r\nPaikka=-1420,100,400,600\r\n");
    Place(10, 20, 30, 40);
    EXPECT_TRUE(Form.LoadPlacement());
    EXPECT_EQ(Geometry(), "10,20,400,600");  // the size; the position is the compositor's
    Form.KeepOnScreen();
    Place(1900, 1070, 350, 450);  // whatever the window reports there
    Form.SavePlacement();
    EXPECT_NE(TempDir::Read(PlacementFileName).find("Paikka=-1420,100,350,450\r\n"), std::string::npos)
        << TempDir::Read(PlacementFileName);
    // With no position stored, nothing is written.
    Form.SetCaption("Uusi");
    Form.LoadPlacement();
    Form.SavePlacement();
    EXPECT_EQ(TempDir::Read(PlacementFileName).find("[Uusi]"), std::string::npos);
}

TEST_F(PlacementTest, KeepOnScreenPullsBackOnlyPastTheRightAndBottomEdges) {
    struct {
        int Left, Top, WantLeft, WantTop;
    } Cases[] = {{1915, 100, 1920 - 200 - 2, 100}, {1910, 100, 1910, 100}, {1905, 100, 1905, 100},
                 {100, 1075, 100, 1080 - 150 - 2}, {-3000, -3000, -3000, -3000}};
    for (const auto& C : Cases) {
        Place(C.Left, C.Top, 200, 150);
        Form.KeepOnScreen();
        EXPECT_EQ(Form.Left(), C.WantLeft);
        EXPECT_EQ(Form.Top(), C.WantTop);
    }
}

TEST(VornFormStopwatch, MeasureTimeReportsHundredthsAndKeepsTheLargest) {
    FixedClock Clock(2024, 6, 15, 10, 0, 0);
    TVornForm Form;
    EXPECT_EQ(Form.MeasureTime(false), -1);
    Clock.Advance(1500);
    EXPECT_EQ(Form.MeasureTime(true), 150);
    Form.MeasureTime(false);
    Clock.Advance(200);
    EXPECT_EQ(Form.MeasureTime(true), 20);
    EXPECT_EQ(Form.MaxElapsed, 150);
}
}  // namespace
