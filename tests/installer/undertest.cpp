// The installer as a process for the tests: the deliverable's own start-up, with the
// update site and the trusted key of the test (VTL_TEST_UPDATE_BASE, VTL_TEST_UPDATE_KEY
// as hex) in place of the build's.
#include "installer/program.h"
#include "installer/updatesite.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installer::UpdateSite site = installer::defaultSite();
    site.base = QUrl(qEnvironmentVariable("VTL_TEST_UPDATE_BASE"));
    site.publicKey = QByteArray::fromHex(qgetenv("VTL_TEST_UPDATE_KEY"));
    return installer::run(site);
}
