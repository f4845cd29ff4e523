#include "main/language.h"

#include "common/inifile.h"
#include "common/translation.h"
#include "main/forms.h"
#include "main/tmainform.h"

#include <QComboBox>

namespace vantorel {

void changelanguage(const QString &language, QComboBox *chooser)
{
    vtl::storeLanguage(language);
    lang = language;
    const int chosen = chooser->currentIndex();
    vtl::loadtranslation(language);
    chooser->setCurrentIndex(chosen);
    // The catalogue's caption replaced the whole caption of the main window.
    MainForm->showVersion();
    MainForm->TransMenu();
}

QString inLanguage(const QString &english, const QString &bulgarian)
{
    return lang == QLatin1String("bg") ? bulgarian : english;
}

} // namespace vantorel
