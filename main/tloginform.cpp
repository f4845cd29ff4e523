/*
 * The first window of the program. While it is constructed, it builds the program's single
 * database connection from config.ini and opens it; a refusal is caught by guarded. On its first
 * show it offers the connection dialog when not connected, restores the remembered name from the
 * login file, lists the matching users and may run the wizard. Typing filters the list through a
 * LIKE parameter that is bound just before each open. Enter or a double click checks the current
 * row's password, records the user in the session and in userid, hides this window and shows the
 * main window maximised; closing the main window closes this one.
 */
#include "main/tloginform.h"

#include "common/app/suitedatabase.h"
#include "main/siteaddresses.h"
#include "common/commandline.h"
#include "common/seams/dialogrunner.h"
#include "common/widgets/dbgrid.h"
#include "common/seams/guarded.h"
#include "main/forms.h"
#include "common/passwordcheck.h"
#include "main/tconnectionform.h"
#include "main/tmainform.h"
#include "main/tparolaform.h"
#include "main/twizardform.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>

#include <stdexcept>

namespace vantorel {

namespace {

// The name box text is wrapped in % before each open, so any name containing it matches, and empty
// text lists every user.
const char *const userList = "select id as kod,name,pass\n"
                             "from vtl_users where\n"
                             "name like :NAME\n"
                             "order by name";
// The statement a setscript carries; the routines record the user from @user.
const char *const setUser = "set @user:= :ID";

} // namespace

TLoginForm::TLoginForm(QWidget *parent)
    : QMainWindow(parent)
    , MySQL51(std::make_unique<vtl::db::Connection>())
    , SQLQuery1(MySQL51.get())
{
    setupUi(this);
    SQLQuery1.setSql(userList);
    // Runs before every open, so the NAME parameter always holds the current box text.
    SQLQuery1.addBeforeOpen([this](vtl::db::Query &) { SQLQuery1BeforeOpen(); });
    // Whenever the current row changes the red label goes.
    SQLQuery1.addDataChange([this](vtl::db::Query &, int column) {
        if (column < 0)
            wrong_pass->hide();
    });
    // Runs after every connect, including the reconnect the connection dialog makes.
    MySQL51->setAfterConnect([this](vtl::db::Connection &connection) { MySQL51AfterConnect(connection); });
    DBGrid1->setQuery(&SQLQuery1);
    DBGrid1->setColumns({{.title = "Id", .field = "kod", .width = 75, .readOnly = true},
                         {.title = "Name", .field = "name", .width = 362, .readOnly = true}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    // Each keystroke reopens the list; a failing query is reported by guarded rather than escaping
    // the signal.
    connect(Name_ed, &QLineEdit::textChanged, this, [this] { vtl::guarded(this, [this] { Name_edChange(); }); });
    connect(Accept, &QAction::triggered, this, [this] { vtl::guarded(this, [this] { login(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { vtl::guarded(this, [this] { login(); }); });
    connect(Closebtn, &QAction::triggered, this, &QWidget::close);
    connect(Help, &QAction::triggered, this, [this] { vtl::guarded(this, [this] { HelpClick(); }); });
    Name_ed->installEventFilter(this);
    pass_ed->installEventFilter(this);
    // The filter gives Enter its meaning in the name box, the password box and the grid (see
    // eventFilter).
    DBGrid1->installEventFilter(this);

    // Runs last, once the query, grid and handlers exist, because opening the connection calls
    // MySQL51AfterConnect.
    vtl::guarded(this, [this] { FormCreate(); });
}

TLoginForm::~TLoginForm() = default;

void TLoginForm::FormCreate()
{
    vtl::db::ConnectionSettings settings;
    settings.host = vtl::moveConnectionValue(ini, "IP", "127.0.0.1");
    settings.user = vtl::moveConnectionValue(ini, "USER", "root");
    settings.password = vtl::moveConnectionValue(ini, "PASS", "");
    // ini.read's third argument is the value used when the key is missing, for example port 3307
    // and database vtl.
    settings.port = vtl::requirePort(ini.read("SERVER", "port", "3307"), vtl::configPlace("SERVER", "port"));
    settings.database = ini.read("SERVER", "DATABASE", "vtl");
    MySQL51->setSettings(settings);
    // A failure throws into the constructor's guarded and leaves MySQL51 closed; FormShow then
    // offers the connection dialog.
    vtl::openSuiteDatabase(*MySQL51);
}

// The userid test means a connect before log-in sets no @user, while any later connect restores it
// for the new session.
void TLoginForm::MySQL51AfterConnect(vtl::db::Connection &connection)
{
    connection.exec("SET autocommit=1");
    connection.exec("COMMIT");
    connection.exec("SET NAMES UTF8");
    // A new session (the connection settings reconnect) knows nothing of the log-in.
    if (userid >= 0)
        connection.exec(setUser, {{"ID", userid}});
}

void TLoginForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The flag limits centring, the connection dialog and the wizard to the first show.
    if (shown)
        return;
    shown = true;
    // Subtracts the window's own centre from the available screen's centre. For example, a 400x300
    // window on a 1920x1040 area has centres (199,149) and (959,519), so it lands at 760,370.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    vtl::guarded(this, [this] { FormShow(); });
}

void TLoginForm::FormShow()
{
    // Accepting that dialog reopens the connection, so the user list below can open.
    if (!MySQL51->isOpen())
        vtl::execDialog(*ConnectionForm);
    {
        // The list is opened once below, not once more for the remembered name.
        const QSignalBlocker quiet(Name_ed);
        // Without the blocker, setText would fire textChanged and reopen the list once more.
        Name_ed->setText(loginIni.read("LOGIN", "user"));
    }
    // An empty suser value means the choice was never stored, so the box keeps its state from the
    // form.
    if (!loginIni.read("LOGIN", "suser").isEmpty())
        CheckBox1->setChecked(loginIni.readBool("LOGIN", "suser", false));
    SQLQuery1.close();
    SQLQuery1.open();
    // The wizard's own show-again box is set from config.ini (default true) before deciding
    // whether to run it.
    WizardForm->ShowW_cb->setChecked(ini.readBool("Wizard", "Show", true));
    if (WizardForm->ShowW_cb->isChecked())
        vtl::execDialog(*WizardForm);
}

void TLoginForm::SQLQuery1BeforeOpen()
{
    SQLQuery1.setParam("NAME", "%" + Name_ed->text() + "%");
}

void TLoginForm::Name_edChange()
{
    SQLQuery1.close();
    SQLQuery1.open();
}

void TLoginForm::login()
{
    // There is nothing to check when the list failed to open or no user matches the filter.
    if (!SQLQuery1.isOpen() || SQLQuery1.isEmpty())
        return;
    // The row is read first because setText on the name box below reopens the list through
    // textChanged and may move the current row.
    const int kod = SQLQuery1.field("kod").toInt();
    const QString name = SQLQuery1.field("name").toString();
    const QString pass = SQLQuery1.field("pass").toString();

    // The remembered name is stored before the password check, so it is saved even when the
    // password is wrong.
    if (CheckBox1->isChecked()) {
        Name_ed->setText(name);
        loginIni.write("LOGIN", "user", name);
    } else {
        loginIni.write("LOGIN", "user", "");
    }
    loginIni.writeBool("LOGIN", "suser", CheckBox1->isChecked());

    // A wrong password shows the red label, which hides again when the current row changes.
    const vtl::PasswordCheck check = vtl::checkpassword(pass_ed->text(), pass);
    if (!check.accepted) {
        wrong_pass->show();
        return;
    }
    // A user without a password (new, or reset by the administrator) chooses one first.
    const bool withoutPassword = pass.isEmpty();
    // When chooseFirstPassword returns false, the log-in stops and userid stays as it was.
    if (withoutPassword && !ParolaForm->chooseFirstPassword(kod))
        return;
    // Sets @user in this session; MySQL51AfterConnect repeats it on later connects because userid
    // is now set.
    MySQL51->exec(setUser, {{"ID", kod}});
    userid = kod;
    // A legacy value is replaced by the safe form, unless it changed meanwhile.
    if (check.upgrade && !withoutPassword)
        vtl::guarded(this, [&] {
            // The OLDPASS condition makes the update change nothing if the stored value differs
            // from the one read. A failure here is only reported, and the log-in goes on.
            MySQL51->exec("update vtl_users set pass= :NEWPASS where id= :ID and pass= :OLDPASS",
                          {{"NEWPASS", vtl::hashpassword(pass_ed->text())}, {"ID", kod}, {"OLDPASS", pass}});
        });
    hide();
    // UniqueConnection keeps a single link if login runs again.
    connect(MainForm, &TMainForm::closed, this, &QWidget::close, Qt::UniqueConnection);
    MainForm->move(0, 0);
    if (const QScreen *screen = MainForm->screen())
        MainForm->setGeometry(screen->availableGeometry());
    // While the main window is open it blocks input to the program's other top-level windows.
    MainForm->setWindowModality(Qt::ApplicationModal);
    MainForm->showMaximized();
}

void TLoginForm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window when it reaches here from any child that passes the key up.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TLoginForm::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = [event] {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }();
    // The name and password boxes act on release. The release of the Enter that moved focus from
    // the name box therefore never reaches the password box as a new Enter.
    if (enter && event->type() == QEvent::KeyRelease && watched == pass_ed)
        vtl::guarded(this, [this] { login(); });
    else if (enter && event->type() == QEvent::KeyRelease && watched == Name_ed)
        pass_ed->setFocus();
    else if (enter && event->type() == QEvent::KeyPress && watched == DBGrid1) {
        pass_ed->setFocus();
        // Returning true keeps the grid from handling the Enter press itself.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TLoginForm::HelpClick()
{
    openhelp("login.html");
}

} // namespace vantorel
