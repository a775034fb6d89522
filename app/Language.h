#pragma once

class QCoreApplication;

// The window's language: Qt's own Russian texts (file dialogs, standard buttons, context menus)
// from the system's Qt translations, and numbers with a decimal point and no group separators
// whatever the system's locale, as the read-outs, the parameter sets and the runner write them.
// Returns false when Qt's Russian translations are not installed: Qt's own texts then stay
// English, the window's own are Russian either way.
bool setUpWindowLanguage(QCoreApplication& app);
