/*
 * Starts the analyses dashboard through the shared module runner, which builds the main window
 * from the language, the arguments and the program's folder, with no thousands separator.
 */
#include "common/app/moduleprogram.h"
#include "reports/analyzes/tmainform.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    return vtl::runModule(
        argc, argv,
        [](const QString &lang, const QStringList &arguments) {
            return vtl::ModuleStart{
                std::make_unique<analyzes::TMainForm>(lang, arguments, QCoreApplication::applicationDirPath())};
        },
        {.thousandsSeparator = false});
}
