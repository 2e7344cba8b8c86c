// The core's warnings reach Qt's log under their category, as Qt's own messages do.
#include "framework/VornLog.h"

#include "rtl/Log.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

struct Message {
    QtMsgType Type;
    std::string Category, Text;
};
std::vector<Message> Caught;

// Qt takes a plain function pointer as its handler, which can carry no state, so the messages land
// in the file-wide Caught. A null category becomes an empty string, since a std::string must not
// be built from a null pointer.
void Catch(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
    Caught.push_back({Type, Context.category ? Context.category : "", Text.toStdString()});
}

TEST(VornLog, CoreWarningsGoToTheirQtCategory) {
    Caught.clear();
    const QtMessageHandler Before = qInstallMessageHandler(Catch);
    InstallQtLog();
    LogWarning("ormelo.save", "Cannot save /tmp/teht\xe4v\xe4t.ini: write failed: No space left on device (errno 28)");
    LogWarning("ormelo.other", "x");
    SetLogSink(nullptr);
    // Put back before the checks: a failing ASSERT_EQ leaves the test at once and would keep Catch
    // installed for later tests.
    qInstallMessageHandler(Before);
    ASSERT_EQ(Caught.size(), 2u);
    EXPECT_EQ(Caught[0].Type, QtWarningMsg);
    EXPECT_EQ(Caught[0].Category, "ormelo.save");
    // The code page 1252 byte E4 arrives as the UTF-8 pair C3 A4.
    EXPECT_EQ(Caught[0].Text,
              "Cannot save /tmp/teht\xc3\xa4v\xc3\xa4t.ini: write failed: No space left on device (errno 28)");
    EXPECT_EQ(Caught[1].Category, "ormelo");
    EXPECT_EQ(Caught[1].Text, "ormelo.other x");
}

}  // namespace
