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
    MainForm->TransMenu();
}

} // namespace vantorel
