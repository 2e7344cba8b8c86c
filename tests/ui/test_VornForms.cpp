// The base form's placement: edge coding, reading back on another screen, the stored file,
// KeepOnScreen, and the stopwatch.
#include "framework/VornApp.h"
#include "framework/VornForms.h"
#include "framework/VornScreen.h"
#include "lib/VornFiles.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QWindow>

namespace {
class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetScreenSize(1920, 1080);
        SavedSettings_ = SettingsFileName;
        SettingsFileName = Dir.File("Ormelin.ini");
        Form.SetCaption("Raportti");
    }
    void TearDown() override {
        SetScreenSize(0, 0);
        SetCompositorPlacement(-1);
        SettingsFileName = SavedSettings_;
    }
    std::string SavedSettings_;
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

// A font made in the family that a name is drawn in is the font made by the name: the same
// family, whatever the size and weight (the test's main installs the substitutions).
TEST(DrawnFamily, IsTheFamilyThatTheNamedFontIsDrawnIn) {
    for (const char* Name : {"Arial", "Microsoft Sans Serif", "MS Sans Serif", "Small Fonts", "Courier New"})
        for (int Pixels : {9, 16, 56})
            for (bool Bold : {false, true}) {
                SCOPED_TRACE(std::string(Name) + " " + std::to_string(Pixels) + (Bold ? " bold" : ""));
                QFont Named(QString::fromLatin1(Name)), Drawn(DrawnFamily(Name));
                for (QFont* F : {&Named, &Drawn}) {
                    F->setPixelSize(Pixels);
                    F->setBold(Bold);
                }
                EXPECT_EQ(QFontInfo(Drawn).family(), QFontInfo(Named).family());
                EXPECT_EQ(QFontInfo(Drawn).styleName(), QFontInfo(Named).styleName());
                EXPECT_EQ(QFontInfo(Drawn).pixelSize(), QFontInfo(Named).pixelSize());
            }
    EXPECT_EQ(DrawnFamily("Ei Asennettu Fontti"), "Ei Asennettu Fontti");
}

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
    EXPECT_NE(TempDir::Read(SettingsFileName).find("[Raportti]\r\nPaikka=-1420,100,400,600\r\n"), std::string::npos)
        << TempDir::Read(SettingsFileName);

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
        EXPECT_NE(TempDir::Read(SettingsFileName).find("Paikka=1,2,300,400"), std::string::npos);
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
    EXPECT_NE(TempDir::Read(SettingsFileName).find("Paikka=-1420,100,350,450\r\n"), std::string::npos)
        << TempDir::Read(SettingsFileName);
    // With no position stored, nothing is written.
    Form.SetCaption("Uusi");
    Form.LoadPlacement();
    Form.SavePlacement();
    EXPECT_EQ(TempDir::Read(SettingsFileName).find("[Uusi]"), std::string::npos);
}

TEST_F(PlacementTest, KeepOnScreenPullsBackOnlyPastTheRightAndBottomEdges) {
    struct {
        int Left, Top, WantLeft, WantTop;
    } Cases[] = {{1915, 100, 1920 - 200 - 2, 100},
                 {1910, 100, 1910, 100},
                 {1905, 100, 1905, 100},
                 {100, 1075, 100, 1080 - 150 - 2},
                 {-3000, -3000, -3000, -3000}};
    for (const auto& C : Cases) {
        Place(C.Left, C.Top, 200, 150);
        Form.KeepOnScreen();
        EXPECT_EQ(Form.Left(), C.WantLeft);
        EXPECT_EQ(Form.Top(), C.WantTop);
    }
}

// The stored placement is the client area's corner: stored and read back, the window stands
// where it stood, also with a frame around it (the frame is not known before the window is
// framed, so a stored frame corner came back as the client's and the window crept up).
TEST_F(PlacementTest, StoredAndRestoredCornerAreTheClientAreas) {
    Form.LoadPlacement();
    Form.setGeometry(300, 200, 400, 300);
    Form.show();
    const QRect Shown = Form.geometry();
    for (int Round = 0; Round < 5; ++Round) {
        Form.SavePlacement();
        TVornForm Next;
        Next.SetCaption("Raportti");
        Next.LoadPlacement();
        Next.show();
        EXPECT_EQ(Next.geometry(), Shown) << "round " << Round;
    }
    EXPECT_NE(TempDir::Read(SettingsFileName).find("Paikka=300,200,400,300\r\n"), std::string::npos);
}

struct ReachCase {
    const char* Name;
    const char* Stored;
    // Where the window's frame (client area and frame margins) ends up: "right" and "bottom"
    // stand for flush with that screen edge, "left" and "top" for flush with the other.
    const char* Left;
    const char* Top;
    int KeptLeft, KeptTop;  // the client corner, where Left/Top say "kept"
};

// At each showing a placement off the screen of now (800 x 600) comes onto it: the whole
// window where it fits, its top-left corner with the title bar where it does not.
TEST_F(PlacementTest, ShowingBringsThePlacementOntoTheScreen) {
    const ReachCase Cases[] = {
        {"stored_on_a_larger_screen", "900,700,200,150", "right", "bottom", 0, 0},
        {"partly_past_the_right_edge", "700,100,200,150", "right", "kept", 0, 100},
        {"above_and_left_of_the_screen", "-40,-30,200,150", "left", "top", 0, 0},
        {"larger_than_the_screen", "-100,-100,1000,700", "left", "top", 0, 0},
        {"edge_coded_keeps_its_distance", "-1420,-1380,400,200", "kept", "kept", 380, 220},
        {"inside_stays", "100,100,200,150", "kept", "kept", 100, 100},
    };
    SetScreenSize(800, 600);
    for (const ReachCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Dir.Write("Ormelin.ini", std::string("[Raportti]\r\nPaikka=") + C.Stored + "\r\n");
        TVornForm Shown;
        Shown.SetCaption("Raportti");
        Shown.LoadPlacement();
        Shown.show();
        const QRect Client = Shown.geometry();
        const QRect Outer = Client.marginsAdded(Shown.windowHandle()->frameMargins());
        const std::string Left = C.Left, Top = C.Top;
        if (Left == "right") {
            EXPECT_EQ(Outer.right(), 799);
        }
        if (Left == "left") {
            EXPECT_EQ(Outer.left(), 0);
        }
        if (Left == "kept") {
            EXPECT_EQ(Client.left(), C.KeptLeft);
        }
        if (Top == "bottom") {
            EXPECT_EQ(Outer.bottom(), 599);
        }
        if (Top == "top") {
            EXPECT_EQ(Outer.top(), 0);
        }
        if (Top == "kept") {
            EXPECT_EQ(Client.top(), C.KeptTop);
        }
        if (Outer.width() <= 800 && Outer.height() <= 600) {
            EXPECT_TRUE(QRect(0, 0, 800, 600).contains(Outer));
        }
    }
}

// A window that is gone takes its activation handler with it: a later activation of the
// application runs nothing of it (a test that makes main windows one after another, or a
// closed window of the program, must not be reached through the handler).
TEST(ActivationHandlerTest, GoesWithTheFormThatInstalledIt) {
    int Runs = 0;
    {
        TVornForm Form;
        SetApplicationOnActivate(&Form, [&Runs] { ++Runs; });
        RunApplicationOnActivate();
        EXPECT_EQ(Runs, 1);
    }
    RunApplicationOnActivate();
    EXPECT_EQ(Runs, 1);
    // A handler that a later window installed stays when an earlier one goes.
    TVornForm Later;
    {
        TVornForm Earlier;
        SetApplicationOnActivate(&Later, [&Runs] { ++Runs; });
    }
    RunApplicationOnActivate();
    EXPECT_EQ(Runs, 2);
}
}  // namespace
