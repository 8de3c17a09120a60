#pragma once

// Qt's own texts (the text boxes' menu, the message box's buttons) in the user's language.

class QCoreApplication;
class QLocale;
class QTranslator;

namespace Forms {

/// When `locale` is German, loads Qt's German translations (qtbase_de.qm from Qt's
/// translations folder, or from the folder "translations" beside the executable) into
/// `application`. Returns the installed translator (owned by `application`), or null when
/// none was loaded: then Qt's texts stay English.
QTranslator* LoadQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace Forms
