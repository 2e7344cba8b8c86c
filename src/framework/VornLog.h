// VornLog: the core's log through Qt's logging categories.
//
// The core's log (rtl/Log.h) through Qt's logging categories, so that a warning is written as
// Qt writes its own and QT_LOGGING_RULES can switch a category off ("ormelo.save.warning=false").
#pragma once

#include <QLoggingCategory>

// Why a save failed: the file, the step and the system's error.
Q_DECLARE_LOGGING_CATEGORY(lcSave)
// Every other category of the core.
Q_DECLARE_LOGGING_CATEGORY(lcOrmelo)

// Sends the core's warnings to qCWarning of their category.
void InstallQtLog();
