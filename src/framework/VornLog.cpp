// VornLog: the core's log through Qt's logging categories.
#include "framework/VornLog.h"

#include "rtl/Cp1252.h"
#include "rtl/Log.h"

#include <cstring>

Q_LOGGING_CATEGORY(lcSave, SaveLogCategory)
Q_LOGGING_CATEGORY(lcOrmelo, "ormelo")

void InstallQtLog() {
    SetLogSink([](const char* Category, const std::string& Text) {
        // The core's texts are code page 1252 (file names among them).
        const QString Message = QString::fromStdString(Cp1252ToUtf8(Text));
        if (std::strcmp(Category, SaveLogCategory) == 0)
            qCWarning(lcSave).noquote() << Message;
        else
            qCWarning(lcOrmelo).noquote() << Category << Message;
    });
}
