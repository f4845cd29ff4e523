/*
 * Renders the program's settings dialogs, the first log-in password dialog, the backup window,
 * each wizard page, the sales chart at three sizes and the main window at two sizes to PNG images,
 * once in English and once in Bulgarian. The test seeds two sales and the company details first,
 * so the windows have content, then starts the program and logs in. Each modal window is captured
 * from inside the callback given to dialogs.answer, which runs while that window is open. grab
 * then copies the image that grabToPng wrote into a screenshots folder under previousFolder.
 */
#include "main/forms.h"
#include "main/taboutform.h"
#include "main/tcompanyform.h"
#include "main/tconnectionform.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/toptionsform.h"
#include "main/tbackupform.h"
#include "main/tparolaform.h"
#include "main/tsaleschart.h"
#include "main/tsupportform.h"
#include "main/twizardform.h"
#include "common/seams/dialogrunner.h"
#include "common/translation.h"
#include "tests/main/programfixture.h"
#include "tests/support/gui.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace vantorel::test {
namespace {

// Renders the settings windows to PNG files in "screenshots" of the folder the test
// runs in, for a look by eye (run by name: --gtest_also_run_disabled_tests
// --gtest_filter='*Screens*').
class Screens : public ProgramTest
{
protected:
    void grab(QWidget *window, const QString &name) const
    {
        QDir(previousFolder).mkpath("screenshots");
        const QString target = previousFolder + "/screenshots/" + name + ".png";
        // QFile::copy does not overwrite an existing file, so the image left by an earlier run is
        // removed first.
        QFile::remove(target);
        QFile::copy(vtl::test::grabToPng(window, name), target);
    }
};

TEST_F(Screens, DISABLED_SettingsWindows)
{
    db().exec("delete from vtl_sales_mast");
    // One sale is dated today and one 40 days back, so the chart has rows at two different dates.
    db().exec("insert into vtl_sales_mast (num,typ,dat,total) values (1,0,curdate(),1834.5),(2,0,curdate() - interval 40 day,2410)");
    db().exec("update vtl_company set name='Vantorel Trading Ltd', reg_n='204567891', vat_n='BG204567891', "
              "address='12 Vitosha Blvd, Sofia', person='Maria Ivanova', b_acc='BG80BNBG96611020345678', "
              "b_id='BNBGBGSD', b_name='First Bank', tel='+359 2 981 2345'");
    writeConfig();
    start();
    vtl::test::showWindow(*LoginForm);
    // The password is typed only for the picture and cleared again before logging in with an empty
    // password.
    LoginForm->pass_ed->setText("secret");
    grab(LoginForm, "TLoginForm-en");
    LoginForm->pass_ed->clear();
    login("Administrator", "");
    for (const char *language : {"en", "bg"}) {
        vtl::loadtranslation(language);
        // A default QSize is invalid, so only SupportForm, with 1100 by 600, gets resized.
        const std::pair<QDialog *, QSize> windows[] = {
            {ParolaForm, {}}, {CompanyForm, {}}, {ConnectionForm, {}}, {OptionsForm, {}},
            {AboutForm, {}}, {WizardForm, {}}, {SupportForm, {1100, 600}}};
        for (auto [window, size] : windows) {
            dialogs.answer([&, window, size](QDialog &) {
                if (window == ParolaForm)
                    ParolaForm->Edit1->setText("secret");
                if (size.isValid()) {
                    // showNormal comes before resize so the size applies to a restored window, not
                    // a maximized one.
                    window->showNormal();
                    window->resize(size);
                }
                // Cutting the first ten characters drops the namespace, for example
                // "vantorel::TParolaForm" becomes "TParolaForm", saved as "TParolaForm-en".
                grab(window, QString(window->metaObject()->className()).mid(10) + "-" + language);
            });
            vtl::execDialog(*window);
        }
        {
            // The first log-in's password choice and the backup's account.
            lang = language;
            dialogs.answer([&](QDialog &) { grab(ParolaForm, QStringLiteral("TParolaForm-first-%1").arg(language)); });
            ParolaForm->chooseFirstPassword(-2);
            TBackupForm backup;
            backup.user->setText("root");
            dialogs.answer([&](QDialog &) { grab(&backup, QStringLiteral("TBackupForm-%1").arg(language)); });
            vtl::execDialog(backup);
            lang = "en";
        }
        // Page 0 was already captured in the loop above as TWizardForm-<language>. The wizard
        // opens on its start page each time, so the page is switched inside the callback, once the
        // window is open.
        for (int page = 1; page < WizardForm->PageControl1->count(); ++page) {
            dialogs.answer([&](QDialog &) {
                WizardForm->PageControl1->setCurrentIndex(page);
                grab(WizardForm, QStringLiteral("TWizardForm-%1-%2").arg(page).arg(language));
            });
            vtl::execDialog(*WizardForm);
        }
        for (const QSize size : {QSize(480, 270), QSize(341, 192), QSize(200, 150)}) {
            MainForm->grafika->resize(size);
            // The pause lets pending resize and paint events run before the widget is grabbed.
            QTest::qWait(100);
            grab(MainForm->grafika, QStringLiteral("TSalesChart-%1-%2").arg(size.width()).arg(language));
        }
        for (const QSize size : {QSize(1920, 1080), QSize(1366, 768)}) {
            MainForm->showNormal();
            MainForm->resize(size);
            QTest::qWait(100);
            grab(MainForm, QStringLiteral("TMainForm-%1-%2").arg(size.width()).arg(language));
        }
    }
}

} // namespace
} // namespace vantorel::test
