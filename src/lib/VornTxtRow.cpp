// VornTxtRow: TRowList, a doubly linked list of text rows with a cursor.
#include "lib/VornTxtRow.h"

#include <utility>

// The source must let go of its rows, or its destructor would free them a second time.
TRowList::TRowList(TRowList&& Other) noexcept
    : Current(std::exchange(Other.Current, nullptr)),
      First(std::exchange(Other.First, nullptr)),
      Last(std::exchange(Other.Last, nullptr)) {}

TRowList& TRowList::operator=(TRowList&& Other) noexcept {
    // Without this test a move onto itself would free the rows it has to keep.
    if (this != &Other) {
        Done();
        Current = std::exchange(Other.Current, nullptr);
        First = std::exchange(Other.First, nullptr);
        Last = std::exchange(Other.Last, nullptr);
    }
    return *this;
}

void TRowList::Init() { Done(); }

void TRowList::Done() {
    TListaRivi* Row = First;
    while (Row) {
        TListaRivi* Next = Row->Next;
        delete Row;
        Row = Next;
    }
    Current = First = Last = nullptr;
}

TListaRivi* TRowList::Append(const std::string& Text) {
    auto* Row = new TListaRivi{Text, Last, nullptr};
    if (Last)
        Last->Next = Row;
    else
        First = Row;
    Last = Row;
    Current = Row;
    return Row;
}

// Inserting B and then C while A is current gives the order C, B, A, since each new row becomes
// the cursor.
TListaRivi* TRowList::Insert(const std::string& Text) {
    if (!Current) return Append(Text);
    auto* Row = new TListaRivi{Text, Current->Prev, Current};
    if (Current->Prev)
        Current->Prev->Next = Row;
    else
        First = Row;
    Current->Prev = Row;
    Current = Row;
    return Row;
}

TListaRivi* TRowList::MoveForward(int32_t N) {
    // Only places the cursor, without counting N, so MoveForward(1) at the start of a pass gives
    // the first row and not the second; an empty list gives nullptr.
    if (!Current) return Current = First;
    for (int32_t I = 0; I < N; ++I) {
        // Steps already made are not undone: from row 3 of 5, N = 4 leaves the cursor on row 5 and
        // returns nullptr.
        if (!Current->Next) return nullptr;
        Current = Current->Next;
    }
    return Current;
}

TListaRivi* TRowList::MoveBack(int32_t N) {
    if (!Current) return Current = Last;
    for (int32_t I = 0; I < N; ++I) {
        if (!Current->Prev) return nullptr;
        Current = Current->Prev;
    }
    return Current;
}
