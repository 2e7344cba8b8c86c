// VornTxtRow: TRowList, a doubly linked list of text rows with a cursor.
//
// A doubly linked list of text rows with a current-row cursor. The list owns its rows: Append and
// Insert create them, Done (and the destructor) frees them. Users read First, Last, Current and the
// rows' fields directly, and set Current to nullptr to begin a new pass over the rows:
//   List.Current = nullptr;
//   while (TListaRivi* Row = List.MoveForward(1)) { ... }
#pragma once

#include <cstdint>
#include <string>

struct TListaRivi {
    std::string Text;
    TListaRivi* Prev = nullptr;  // none for the first row
    TListaRivi* Next = nullptr;  // none for the last row
};

class TRowList {
public:
    TListaRivi* Current = nullptr;  // none: the cursor stands before the first row
    TListaRivi* First = nullptr;
    TListaRivi* Last = nullptr;

    TRowList() = default;
    ~TRowList() { Done(); }
    // The rows belong to one list only: no copies; a move hands them over.
    TRowList(const TRowList&) = delete;
    TRowList& operator=(const TRowList&) = delete;
    TRowList(TRowList&& Other) noexcept;
    TRowList& operator=(TRowList&& Other) noexcept;

    // An empty list. Rows still held are freed first, so a repeated Init never leaks.
    void Init();
    // Frees every row; the list is empty again.
    void Done();
    // A new last row, which becomes current.
    TListaRivi* Append(const std::string& Text);
    // A new row before the current row, which becomes current; with no current row, as Append.
    TListaRivi* Insert(const std::string& Text);
    // The row N places on (none when the last row is reached early; the cursor then stays there).
    // With no current row, the first row becomes current whatever N is. N <= 0 gives Current.
    TListaRivi* MoveForward(int32_t N);
    // The same towards the front; with no current row, the last row becomes current.
    TListaRivi* MoveBack(int32_t N);
};
