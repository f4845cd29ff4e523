/*
 * Entry point: runModule hands the language and arguments to a factory that builds a TForm1.
 */
#include "common/app/moduleprogram.h"
#include "reports/reportdesk/tform1.h"

int main(int argc, char *argv[])
{
    return vtl::runModule(argc, argv, [](const QString &lang, const QStringList &arguments) {
        return vtl::ModuleStart{std::make_unique<reportdesk::TForm1>(lang, arguments)};
    });
}
