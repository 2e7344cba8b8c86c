// The text row list: linking, the cursor and its moves, and that the rows are freed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/VornTxtRow.h"

namespace {

// The texts from First to Last, checking the back links on the way.
std::vector<std::string> Texts(const TRowList& List) {
    std::vector<std::string> Result;
    const TListaRivi* Prev = nullptr;
    for (const TListaRivi* Row = List.First; Row; Row = Row->Next) {
        EXPECT_EQ(Row->Prev, Prev);
        Result.push_back(Row->Text);
        Prev = Row;
    }
    EXPECT_EQ(List.Last, Prev);
    return Result;
}

using Rows = std::vector<std::string>;

TEST(TRowList, InsertIntoEmptyThenAppend) {
    TRowList List;
    List.Init();
    TListaRivi* A = List.Insert("a");
    EXPECT_EQ(List.First, A);
    EXPECT_EQ(List.Last, A);
    EXPECT_EQ(List.Current, A);
    TListaRivi* B = List.Append("b");
    EXPECT_EQ(A->Next, B);
    EXPECT_EQ(List.Last, B);
    EXPECT_EQ(List.Current, B);
    EXPECT_EQ(Texts(List), (Rows{"a", "b"}));
    List.Done();
    EXPECT_EQ(List.First, nullptr);
    EXPECT_EQ(List.Last, nullptr);
    EXPECT_EQ(List.Current, nullptr);
}

TEST(TRowList, InsertGoesBeforeTheCurrentRow) {
    TRowList List;
    List.Append("b");
    List.Append("d");
    List.Current = List.First;
    List.Insert("a");  // before the first: becomes First
    EXPECT_EQ(List.First->Text, "a");
    List.Current = List.Last;
    List.Insert("c");
    EXPECT_EQ(List.Current->Text, "c");
    List.Current = nullptr;
    List.Insert("e");  // no current row: at the end
    EXPECT_EQ(Texts(List), (Rows{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(List.Current, List.Last);
}

TEST(TRowList, MoveForwardAndBack) {
    TRowList List;
    EXPECT_EQ(List.MoveForward(1), nullptr);  // empty list
    EXPECT_EQ(List.MoveBack(1), nullptr);
    for (const char* T : {"1", "2", "3", "4"}) List.Append(T);

    List.Current = nullptr;
    EXPECT_EQ(List.MoveForward(3), List.First);  // no current row: the first, whatever n is
    EXPECT_EQ(List.MoveForward(2)->Text, "3");
    EXPECT_EQ(List.MoveForward(0)->Text, "3");
    EXPECT_EQ(List.MoveForward(-2)->Text, "3");
    EXPECT_EQ(List.MoveForward(5), nullptr);  // stops early on the last row
    EXPECT_EQ(List.Current, List.Last);
    EXPECT_EQ(List.MoveForward(1), nullptr);
    EXPECT_EQ(List.Current, List.Last);

    List.Current = nullptr;
    EXPECT_EQ(List.MoveBack(1), List.Last);  // no current row: the last
    EXPECT_EQ(List.MoveBack(3), List.First);
    EXPECT_EQ(List.MoveBack(1), nullptr);
    EXPECT_EQ(List.Current, List.First);
}

TEST(TRowList, FullPassVisitsEveryRowOnce) {
    TRowList List;
    for (const char* T : {"x", "y", "z"}) List.Append(T);
    Rows Seen;
    List.Current = nullptr;
    while (TListaRivi* Row = List.MoveForward(1)) Seen.push_back(Row->Text);
    EXPECT_EQ(Seen, (Rows{"x", "y", "z"}));
}

TEST(TRowList, InitAgainAndMovesLeaveNoRowBehind) {
    // AddressSanitizer reports any row that is not freed.
    TRowList List;
    List.Append("a");
    List.Init();
    EXPECT_EQ(List.First, nullptr);
    List.Append("b");
    TRowList Moved(std::move(List));
    EXPECT_EQ(List.First, nullptr);
    EXPECT_EQ(Texts(Moved), (Rows{"b"}));
    TRowList Other;
    Other.Append("c");
    Other = std::move(Moved);
    EXPECT_EQ(Texts(Other), (Rows{"b"}));
    Other.Done();
    Other.Done();  // twice is harmless
}

}  // namespace
