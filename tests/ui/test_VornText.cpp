// Texts across the Qt edge: every code page 1252 byte to its character and back.
#include "framework/VornText.h"

#include "rtl/Cp1252.h"

#include <gtest/gtest.h>

TEST(ToQ, EveryByteIsTheCharacterOfItsUtf8AndComesBackWhole) {
    std::string All;
    for (int B = 0; B < 256; ++B) All += static_cast<char>(B);
    for (const std::string& Text : {All, std::string("Teht\xE4v\xE4 \x80 \x9D"), std::string()}) {
        EXPECT_EQ(ToQ(Text), QString::fromStdString(Cp1252ToUtf8(Text)));
        EXPECT_EQ(FromQ(ToQ(Text)), Text);
    }
}
