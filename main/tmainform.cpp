/*
 * Main window shown after log-in: drop-down toolbar buttons over a background image, with a
 * monthly sales chart in the corner. On the first show it adds the Lists and Reports items from
 * the database in the configured language. It then registers every visible menu item and gated
 * toolbar button as a right of the current user in vtl_rights, and disables the ones the user is
 * not allowed; user 0 is never gated. Most items start a separate program, only once someone is
 * logged in, with a command line of connection settings, a script setting @user and item-specific
 * tails. Closing may start the installer and emits closed.
 */
#include "main/tmainform.h"

#include "common/commandline.h"
#include "common/process.h"
#include "common/seams/dialogrunner.h"
#include "common/seams/guarded.h"
#include "common/seams/messageboxes.h"
#include "common/version.h"
#include "main/backup.h"
#include "main/forms.h"
#include "main/language.h"
#include "main/monthlychart.h"
#include "main/taboutform.h"
#include "main/tcompanyform.h"
#include "main/tconnectionform.h"
#include "main/tloginform.h"
#include "main/toptionsform.h"
#include "main/tparolaform.h"
#include "main/tsaleschart.h"
#include "main/tsupportform.h"
#include "main/twizardform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QToolButton>

#include <cmath>

namespace vantorel {

namespace {

// The user's menu rows are marked first; registering an item clears the mark, so rows of items no
// longer shown stay marked and forbiddenItems skips them.
const char *const markDeprecated = "update vtl_rights set isdeprecated=1 where userid= :USERID and ismenu=1";
// A new row takes the table's default, but not for an item that only the administrator
// may grant (ADMINISTRATIVE 1): that one starts not allowed.
const char *const registerItem =
    "insert into vtl_rights (userid,description,caption,isdeprecated,ismenu,allowed)"
    " values (:USERID,:DESCRIPTION,:CAPTION,0,:ISMENU,if(:ADMINISTRATIVE,0,default(allowed)))"
    " on duplicate key update caption= :CAPTION, isdeprecated=0";

// The shipped list of users (db/082-lists.sql): whoever may edit it can make a user, so it
// is a right of its own, like User Rights.
constexpr int usersList = 8;
// Object name given to the built Users list item so it is registered and gated like a designed
// item.
const char *const usersListItem = "UsersListMenu";

// The items that change the whole company's settings, its users or their rights: a user who
// could grant them himself (a new one made by a clerk) must not get them by default.
bool administrative(const QAction *item)
{
    // Matched by object name, so a renamed item is no longer administrative.
    static const QStringList items{"UserRightsMenu", usersListItem, "FirmaMenu",  "OptionsMenu",
                                   "connectionMenu", "Arhivmenu",   "WizardMenu"};
    return items.contains(item->objectName());
}
// Only rows that say allowed=0 forbid; an item with no row, or with a marked row, stays enabled.
const char *const forbiddenItems =
    "select description from vtl_rights"
    " where userid= :USERID and ismenu= :ISMENU and isdeprecated=0 and allowed=0";

// The settings only ever store "en" or "bg"; nothing else reaches a column name.
QString namecolumn()
{
    // Any value of lang other than "bg" reads the English names.
    return lang == QLatin1String("bg") ? QStringLiteral("name_bg") : QStringLiteral("name_en");
}

int tagof(const QAction *item)
{
    // Tag is a dynamic property; TransMenu sets it on built items, and a missing one reads as 0.
    return item->property("Tag").toInt();
}

// A caption as the user reads it: the mark of its mnemonic letter is no part of it, and
// "&&" stands for one "&".
QString withoutMnemonic(const QString &caption)
{
    // For example, "&Save && Close" becomes "Save & Close", and a lone "&" at the end is kept.
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

// Alt and a drop-down button's letter drops its menu below the button with the first item
// chosen, as a menu bar's menus open from the keyboard.
class KeyboardDropdown : public QObject
{
public:
    // Parented to the button, so the filter is deleted with it.
    KeyboardDropdown(QToolButton *button, QMenu *menu) : QObject(button), m_menu(menu) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the mnemonic's shortcut event is taken; every other event passes on.
        if (event->type() != QEvent::Shortcut)
            return false;
        auto *button = static_cast<QToolButton *>(watched);
        // Drops the menu from the button's bottom-left corner, in global coordinates.
        m_menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        // Picks the first visible, enabled item that is not a separator, which skips the hidden
        // first item of Lists and Reports.
        for (QAction *item : m_menu->actions()) {
            if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
                m_menu->setActiveAction(item);
                break;
            }
        }
        // Consuming the shortcut keeps the button from also triggering its action, which would pop
        // the menu at the mouse.
        return true;
    }

private:
    QMenu *m_menu;
};

} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent)
    , SQLQuery1(LoginForm ? LoginForm->MySQL51.get() : nullptr)
{
    setupUi(this);
    grafika = new TSalesChart(centralwidget);
    // The built Lists and Reports items follow a hidden first item, as in the window definition.
    Nomenklaturipopup->actions().first()->setVisible(false);
    SpravkiPopup->actions().first()->setVisible(false);

    keepMnemonics();
    // The last argument also lets a right click open the menu; the deliveries and sales buttons
    // have only the arrow and a click.
    dropdown(OrdersBtn, ZaqvkiPopup, true);
    dropdown(dostavkibtn, Dostavkipopup, false);
    dropdown(prodagbibtn, Prodagbipopup, false);
    dropdown(spravkibtn, SpravkiPopup, true);
    dropdown(nomenklaturibtn, Nomenklaturipopup, true);
    dropdown(nastroikibtn, NastroikiPopup, true);
    connect(CloseBtn, &QAction::triggered, this, &QWidget::close);

    // Each handler runs inside guarded, so its exceptions are reported over this window instead of
    // leaving the signal.
    const auto onClick = [this](QAction *item, void (TMainForm::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { vtl::guarded(this, [&] { (this->*handler)(); }); });
    };
    const auto onItemClick = [this](QAction *item, void (TMainForm::*handler)(QAction *)) {
        connect(item, &QAction::triggered, this,
                [this, item, handler] { vtl::guarded(this, [&] { (this->*handler)(item); }); });
    };
    onClick(SkladovaMenu, &TMainForm::SkladovaMenuClick);
    onClick(Korskl, &TMainForm::KorsklClick);
    onClick(paydostmenu, &TMainForm::paydostmenuClick);
    // One handler serves all three items and tells them apart by each item's Tag.
    for (QAction *item : {fakturaMenu, SalRecMenu, ProfMenu})
        onItemClick(item, &TMainForm::fakturaMenuClick);
    for (QAction *item : {Korfakt, SalRecCorMenu, ProfCorMenu})
        onItemClick(item, &TMainForm::KorfaktClick);
    onClick(WastageMenu, &TMainForm::WastageMenuClick);
    onClick(ProtocolMenu, &TMainForm::ProtocolMenuClick);
    onClick(PlashtaneMenu, &TMainForm::PlashtaneMenuClick);
    onClick(Zaqvka_pn, &TMainForm::Zaqvka_pnClick);
    onClick(UserRightsMenu, &TMainForm::UserRightsMenuClick);
    onClick(razhodibtn, &TMainForm::razhodibtnClick);
    onClick(analyzesbtn, &TMainForm::analyzesbtnClick);
    onClick(FirmaMenu, &TMainForm::FirmaMenuClick);
    onClick(connectionMenu, &TMainForm::connectionMenuClick);
    onClick(Arhivmenu, &TMainForm::ArhivmenuClick);
    onClick(PassMenu, &TMainForm::PassMenuClick);
    onClick(OptionsMenu, &TMainForm::OptionsMenuClick);
    onClick(SupportMenu, &TMainForm::SupportMenuClick);
    onClick(WizardMenu, &TMainForm::WizardMenuClick);
    onClick(AboutMenu, &TMainForm::AboutMenuClick);
}

// A toolbar button shows its action's icon text, which by default is the caption with its
// mnemonic mark removed; given the caption itself, Alt and the marked letter press it.
void TMainForm::keepMnemonics()
{
    for (QAction *button : ToolBar1->actions()) {
        if (button->isSeparator())
            continue;
        // Setting the icon text emits changed again; the inequality test stops that from looping.
        const auto keep = [button] {
            if (button->iconText() != button->text())
                button->setIconText(button->text());
        };
        keep();
        // Re-applied on every change of the action, for example when its caption is retranslated.
        connect(button, &QAction::changed, this, keep);
    }
}

void TMainForm::dropdown(QAction *button, QMenu *menu, bool rightClick)
{
    button->setMenu(menu);
    // A button that is not on ToolBar1 gives no widget here, so every button passed in must be on
    // it.
    auto *tool = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(button));
    // MenuButtonPopup splits the button: the arrow opens the menu and the main part triggers the
    // action.
    tool->setPopupMode(QToolButton::MenuButtonPopup);
    tool->installEventFilter(new KeyboardDropdown(tool, menu));
    // The arrow opens the menu below the button; a click on the button pops it up at the mouse.
    connect(button, &QAction::triggered, menu, [menu] { menu->popup(QCursor::pos()); });
    if (rightClick) {
        // Right clicks go to the lambda below instead of a standard context menu.
        tool->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tool, &QWidget::customContextMenuRequested, menu, [menu] { menu->popup(QCursor::pos()); });
    }
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // firstshow is set once FormShow has run, so later shows add and register nothing again.
    if (!firstshow)
        FormShow();
}

void TMainForm::FormShow()
{
    // The version is added outside guarded, before any database work can fail.
    showVersion();
    vtl::guarded(this, [this] {
        try {
            // Archive shows before the registration, so that it is registered and gated
            // like the other settings items.
            if (vtl::programExists("mysqldump"))
                Arhivmenu->setVisible(true);
            // The built items must exist before registerRights collects menuItems.
            TransMenu();
            registerRights();
        } catch (...) {
            // Without the user's rights nothing they could forbid stays usable.
            lockGatedItems();
            throw;
        }
        firstshow = true;
        grafika->open();
        // config.ini is read at each call, so the chart follows the stored option.
        grafika->setVisible(monthlyChart());
    });
    // The first show ends here even when a step failed; it is not tried again.
    firstshow = true;
}

void TMainForm::showVersion()
{
    const QString version = ' ' + vtl::getversionstring();
    // The check keeps the version from being appended twice when the title already ends with it.
    if (!windowTitle().endsWith(version))
        setWindowTitle(windowTitle() + version);
}

QList<QAction *> TMainForm::menuItems() const
{
    QList<QAction *> items;
    // Only the six menus' own items with an object name; report subitems inside submenus, and
    // built items other than the Users list, are left out.
    for (const QMenu *menu : {ZaqvkiPopup, Dostavkipopup, Prodagbipopup, SpravkiPopup, Nomenklaturipopup, NastroikiPopup})
        for (QAction *item : menu->actions())
            if (!item->isSeparator() && !item->objectName().isEmpty())
                items.append(item);
    return items;
}

QList<QAction *> TMainForm::gatedButtons() const
{
    QList<QAction *> buttons;
    // Close and Help are never gated.
    for (QAction *button : ToolBar1->actions())
        if (button != CloseBtn && button != HelpBtn && !button->isSeparator())
            buttons.append(button);
    return buttons;
}

void TMainForm::lockGatedItems()
{
    // User 0 keeps everything; any other userid, including -1, loses every gated item except
    // About.
    if (userid == 0)
        return;
    for (QAction *item : menuItems() + gatedButtons())
        item->setEnabled(false);
    AboutMenu->setEnabled(true);
}

void TMainForm::registerRights()
{
    // User 0 skips both registration and gating.
    if (userid != 0) {
        vtl::db::Connection &db = *LoginForm->MySQL51;
        db.exec(markDeprecated, {{"USERID", userid}});
        QList<QAction *> menuitems;
        // Only visible items are registered, so Archive counts only once mysqldump was found.
        for (QAction *item : menuItems())
            if (item->isVisible())
                menuitems.append(item);
        const QList<QAction *> buttons = gatedButtons();
        const auto store = [&db](const QList<QAction *> &items, int ismenu) {
            for (const QAction *item : items)
                db.exec(registerItem, {{"USERID", userid},
                                       {"DESCRIPTION", item->objectName()},
                                       {"CAPTION", withoutMnemonic(item->text())},
                                       {"ISMENU", ismenu},
                                       {"ADMINISTRATIVE", administrative(item)}});
        };
        // ismenu is 1 for menu items and 2 for toolbar buttons; the same object name can have a
        // row of each kind.
        store(menuitems, 1);
        store(buttons, 2);
        // A row that names no item of its kind is ignored.
        const auto gate = [this](const QList<QAction *> &items, int ismenu) {
            // Reuses the shared query that TransMenu left closed.
            SQLQuery1.setSql(forbiddenItems);
            SQLQuery1.setParam("USERID", userid);
            SQLQuery1.setParam("ISMENU", ismenu);
            SQLQuery1.open();
            QSet<QString> forbidden;
            for (SQLQuery1.first(); !SQLQuery1.eof(); SQLQuery1.next())
                forbidden.insert(SQLQuery1.field("description").toString());
            SQLQuery1.close();
            for (QAction *item : items)
                if (forbidden.contains(item->objectName()))
                    item->setEnabled(false);
        };
        // Gating goes through menuItems() again, so an item hidden at registration can still be
        // disabled by an older row.
        gate(buttons, 2);
        gate(menuItems(), 1);
    }
    // About is enabled again after gating, whatever its row says.
    AboutMenu->setEnabled(true);
}

void TMainForm::clearBuilt(QMenu *menu)
{
    // The first item, a hidden separator, stays.
    const QList<QAction *> items = menu->actions();
    // Starts at 1 to keep the hidden first item; deleteLater defers each deletion to the event
    // loop.
    for (qsizetype i = 1; i < items.size(); ++i) {
        menu->removeAction(items[i]);
        // A report heading's submenu is freed together with its action.
        if (QMenu *submenu = items[i]->menu())
            submenu->deleteLater();
        items[i]->deleteLater();
    }
}

void TMainForm::TransMenu()
{
    // A rebuilt menu (a change of language) keeps the gate of the Users list: nothing is
    // enabled again during the run.
    bool usersListEnabled = true;
    // Read before clearBuilt removes the item; when there is no such item yet, it stays true.
    for (const QAction *item : Nomenklaturipopup->actions())
        if (item->objectName() == QLatin1String(usersListItem))
            usersListEnabled = item->isEnabled();
    clearBuilt(Nomenklaturipopup);
    clearBuilt(SpravkiPopup);
    const QString name = namecolumn();

    // name is either name_bg or name_en, never user text, so it is joined into the SQL.
    SQLQuery1.setSql("select id," + name + " as name from vtl_listdesk where activated=1 order by name");
    SQLQuery1.open();
    for (SQLQuery1.first(); !SQLQuery1.eof(); SQLQuery1.next()) {
        auto *item = Nomenklaturipopup->addAction(nomenklaturibtn->icon(), SQLQuery1.field("name").toString());
        item->setProperty("Tag", SQLQuery1.field("id").toInt());
        // The Users list is recognised by its vtl_listdesk id, 8.
        if (tagof(item) == usersList) {
            item->setObjectName(QString::fromLatin1(usersListItem));
            item->setEnabled(usersListEnabled);
        }
        connect(item, &QAction::triggered, this,
                [this, item] { vtl::guarded(this, [&] { NomenklaturiClick(item); }); });
    }

    SQLQuery1.setSql("select id," + name + " as name from vtl_reportdesk where submenu=0 and active=1 order by name");
    SQLQuery1.open();
    for (SQLQuery1.first(); !SQLQuery1.eof(); SQLQuery1.next()) {
        // Top-level reports (submenu=0) become headings, and the heading action keeps the report
        // id as its Tag for the query below.
        QMenu *heading = SpravkiPopup->addMenu(spravkibtn->icon(), SQLQuery1.field("name").toString());
        heading->menuAction()->setProperty("Tag", SQLQuery1.field("id").toInt());
    }

    // mid(1) skips the hidden first item, so every other action here is a heading just added.
    const QList<QAction *> headings = SpravkiPopup->actions().mid(1);
    for (QAction *heading : headings) {
        // Subitems share the heading's menu value and have a non-zero submenu; a heading with none
        // stays empty.
        SQLQuery1.setSql("select id," + name + " as name from vtl_reportdesk"
                         " where menu=(select menu from vtl_reportdesk where id= :ID) and submenu<>0 and active=1"
                         " order by name");
        SQLQuery1.setParam("ID", tagof(heading));
        SQLQuery1.open();
        for (SQLQuery1.first(); !SQLQuery1.eof(); SQLQuery1.next()) {
            auto *item = heading->menu()->addAction(spravkibtn->icon(), SQLQuery1.field("name").toString());
            item->setProperty("Tag", SQLQuery1.field("id").toInt());
            connect(item, &QAction::triggered, this, [this, item] { vtl::guarded(this, [&] { SpravkiClick(item); }); });
        }
    }
    // Closed so that registerRights can give the query new SQL.
    SQLQuery1.close();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    // The chart is a quarter of the screen each way, placed in the image's bottom-right corner.
    // For example, 1920x1080 gives 480x270.
    const QSize screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->size();
    const int width = int(std::lround(screen.width() / 4.0));
    const int height = int(std::lround(screen.height() / 4.0));
    // The image fills the central widget, and the chart is placed against the image's new size.
    Image1->setGeometry(centralwidget->rect());
    grafika->setGeometry(Image1->width() - width, Image1->height() - height, width, height);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
    // Emitted after the base handling; the login window connected it to its own close.
    emit closed();
}

void TMainForm::FormClose()
{
    // The silent update is a courtesy: no installer, or one that will not start, is no error.
    if (vtl::programExists("Vantorel_installer")) {
        try {
            // Started detached, so the installer outlives this program.
            vtl::startDetached(vtl::installerLine());
        } catch (const std::exception &) {
        }
    }
}

QString TMainForm::connectionargs() const
{
    const vtl::db::ConnectionSettings &c = LoginForm->MySQL51->settings();
    // Uses the settings now in effect, including those set by a reconnect from the connection
    // dialog.
    return vtl::connectionargs(c.database, c.user, c.password, c.host, c.port);
}

QString TMainForm::script() const
{
    // The started program's session gets @user set to the logged-in id.
    return vtl::scriptOption(vtl::setscript({{"user", userid}}));
}

bool TMainForm::loggedIn()
{
    // userid is -1 before log-in, and destroyForms sets it back to -1; any value from 0 up counts
    // as logged in.
    if (userid >= 0)
        return true;
    // The message goes over the active window, or over this one when none is active.
    QWidget *shown = QApplication::activeWindow();
    vtl::showMessage(inLanguage("Please log in first.", "Моля, първо влезте в програмата."), shown ? shown : this);
    return false;
}

void TMainForm::launch(const QString &program, const QString &commandLine)
{
    // Nothing starts when no one is logged in or the program is absent; an absent program gives no
    // message.
    if (loggedIn() && vtl::programExists(program))
        vtl::startDetached(commandLine);
}

void TMainForm::SkladovaMenuClick()
{
    launch("receipt", vtl::startlineHead("receipt") + connectionargs() + script() + vtl::typeTail(tagof(SkladovaMenu)));
}

void TMainForm::KorsklClick()
{
    launch("receiptfix", vtl::startlineHead("receiptfix") + connectionargs() + script() + vtl::typeTail(tagof(Korskl)));
}

void TMainForm::paydostmenuClick()
{
    // Same program as PlashtaneMenuClick; here the payments-made lead comes before the connection
    // arguments.
    launch("payments", vtl::startlineHead("payments") + vtl::paymentsMadeLead() + connectionargs() + script());
}

void TMainForm::fakturaMenuClick(QAction *item)
{
    const int tag = tagof(item);
    // A Tag of 2 adds the pro forma tail before the type tail.
    launch("sales", vtl::startlineHead("sales") + connectionargs() + vtl::userOption(userid) + script()
                        + (tag == 2 ? vtl::proformaTail() : QString()) + vtl::typeTail(tag));
}

void TMainForm::KorfaktClick(QAction *item)
{
    const int tag = tagof(item);
    // Here a Tag of 3 adds the pro forma tail.
    launch("salesfix", vtl::startlineHead("salesfix") + connectionargs() + vtl::userOption(userid) + script()
                           + (tag == 3 ? vtl::proformaTail() : QString()) + vtl::typeTail(tag));
}

void TMainForm::WastageMenuClick()
{
    launch("sales", vtl::startlineHead("sales") + connectionargs() + vtl::userOption(userid) + script()
                        + vtl::wastageTail() + vtl::typeTail(tagof(WastageMenu)));
}

void TMainForm::ProtocolMenuClick()
{
    launch("protocol", vtl::startlineHead("protocol") + connectionargs() + vtl::userOption(userid) + script()
                           + vtl::typeTail(tagof(ProtocolMenu)));
}

void TMainForm::PlashtaneMenuClick()
{
    launch("payments", vtl::startlineHead("payments") + connectionargs() + script());
}

void TMainForm::Zaqvka_pnClick()
{
    launch("orders", vtl::startlineHead("orders") + connectionargs() + script());
}

void TMainForm::NomenklaturiClick(QAction *item)
{
    // The item's vtl_listdesk id, kept as its Tag, goes into the list tail.
    launch("listdesk", vtl::startlineHead("listdesk") + connectionargs() + script() + vtl::listTail(tagof(item)));
}

void TMainForm::SpravkiClick(QAction *item)
{
    // The subitem's vtl_reportdesk id, kept as its Tag, goes into the report tail.
    launch("reportdesk", vtl::startlineHead("reportdesk") + connectionargs() + script() + vtl::reportTail(tagof(item)));
}

void TMainForm::UserRightsMenuClick()
{
    launch("rights", vtl::startlineHead("rights") + connectionargs() + script());
}

void TMainForm::razhodibtnClick()
{
    launch("expenses", vtl::startlineHead("expenses") + connectionargs() + script());
}

void TMainForm::analyzesbtnClick()
{
    launch("analyzes", vtl::startlineHead("analyzes") + connectionargs() + script());
}

void TMainForm::FirmaMenuClick()
{
    // The dialogs startup created are reused on every call.
    vtl::execDialog(*CompanyForm);
}

void TMainForm::connectionMenuClick()
{
    vtl::execDialog(*ConnectionForm);
}

void TMainForm::ArhivmenuClick()
{
    backupdatabase(this);
}

void TMainForm::PassMenuClick()
{
    // Only the password dialog waits for a log-in; the other dialogs open without the check.
    if (loggedIn())
        vtl::execDialog(*ParolaForm);
}

void TMainForm::OptionsMenuClick()
{
    // Runs modally, so the chart line after it runs once the dialog has closed.
    vtl::execDialog(*OptionsForm);
    // As Accept left it: closing without Accept changes nothing.
    grafika->setVisible(monthlyChart());
}

void TMainForm::SupportMenuClick()
{
    vtl::execDialog(*SupportForm);
}

void TMainForm::WizardMenuClick()
{
    vtl::execDialog(*WizardForm);
}

void TMainForm::AboutMenuClick()
{
    vtl::execDialog(*AboutForm);
}

} // namespace vantorel
