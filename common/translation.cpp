/*
 * Translates the program's windows from a catalogue embedded in the binary. loadtranslation()
 * finds the catalogue for the program and language and wraps it in an InstalledCatalogue, which is
 * both the QTranslator for tr() look-ups and an application-wide event filter. The new catalogue
 * translates each open form at once, and each later form when that form gets its Polish event.
 * collect() walks a form's child objects into TextItems, each pairing a catalogue identifier and
 * the current text with a setter that writes a translation back. The file-level statics installed,
 * generations and qtTexts keep the current translators between calls.
 */
#include "common/translation.h"

#include "common/translatable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTranslator>

#include <functional>
#include <memory>

namespace vtl {

namespace {

// One text of a form: its catalogue identifier, its current text, and the setter that puts a
// translation in its place.
struct TextItem
{
    QString identifier;
    QString text;
    std::function<void(const QString &)> set;
};

QString &programOverride()
{
    // Empty means the running program file, as programName() shows.
    static QString name;
    return name;
}

// Windows and dialogs are the forms; menus, tool tips and combo box lists that are
// windows too belong to the form that owns them.
bool isForm(const QWidget *widget)
{
    if (!widget->isWindow())
        return false;
    // Only top-level widgets of these window types count as forms, so popups and tool tips are
    // translated as part of the form that owns them.
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QString formIdentifier(const QObject *form)
{
    const QString className = QString::fromLatin1(form->metaObject()->className());
    const qsizetype separator = className.lastIndexOf(QLatin1String("::"));
    // Drops the namespace and lowers the case: a class "a::b::SearchWindow" gives "searchwindow".
    return (separator < 0 ? className : className.mid(separator + 2)).toLower();
}

void add(QList<TextItem> &items, const QString &identifier, const QString &text,
         std::function<void(const QString &)> set)
{
    // Empty texts are never collected, so they are neither looked up nor overwritten.
    if (!text.isEmpty())
        items.append({identifier, text, std::move(set)});
}

// QAction::toolTip() falls back to the text without "..." and "&" when none was set;
// only a tool tip of its own is a text of the window.
bool hasOwnToolTip(const QAction *action)
{
    QString plain = action->text();
    plain.remove(QLatin1String("..."));
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (plain[i] == '&')
            plain.remove(i, 1);
    }
    // An action with text "&Save..." and no tool tip of its own reports the tool tip "Save"; that
    // equals the stripped text, so the action is not taken to have a tool tip of its own.
    return action->toolTip() != plain.trimmed();
}

QTabWidget *tabsOfPage(const QWidget *widget)
{
    // A tab page's parent is the tab widget's inner stacked widget, and that widget's parent is
    // the tab widget itself.
    const auto *stack = qobject_cast<const QStackedWidget *>(widget->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

void collectComponent(QObject *object, const QString &prefix, QList<TextItem> &items)
{
    // The first kind that matches supplies the caption; an object gets at most one caption from
    // this chain.
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        add(items, prefix + "caption", button->text(), [button](const QString &t) { button->setText(t); });
    else if (auto *label = qobject_cast<QLabel *>(object))
        add(items, prefix + "caption", label->text(), [label](const QString &t) { label->setText(t); });
    else if (auto *box = qobject_cast<QGroupBox *>(object))
        add(items, prefix + "caption", box->title(), [box](const QString &t) { box->setTitle(t); });
    else if (auto *menu = qobject_cast<QMenu *>(object))
        add(items, prefix + "caption", menu->title(), [menu](const QString &t) { menu->setTitle(t); });
    else if (auto *dock = qobject_cast<QDockWidget *>(object))
        add(items, prefix + "caption", dock->windowTitle(), [dock](const QString &t) { dock->setWindowTitle(t); });

    if (auto *widget = qobject_cast<QWidget *>(object)) {
        // A tab page's caption and hint are the text and tool tip of its tab, not the page's own
        // tool tip.
        if (QTabWidget *tabs = tabsOfPage(widget)) {
            const int index = tabs->indexOf(widget);
            add(items, prefix + "caption", tabs->tabText(index),
                [tabs, widget](const QString &t) { tabs->setTabText(tabs->indexOf(widget), t); });
            add(items, prefix + "hint", tabs->tabToolTip(index),
                [tabs, widget](const QString &t) { tabs->setTabToolTip(tabs->indexOf(widget), t); });
        } else {
            add(items, prefix + "hint", widget->toolTip(), [widget](const QString &t) { widget->setToolTip(t); });
        }
    }
    // An action is not a widget, so its text and tool tip are collected here, apart from the
    // widget branch.
    if (auto *action = qobject_cast<QAction *>(object)) {
        add(items, prefix + "caption", action->text(), [action](const QString &t) { action->setText(t); });
        if (hasOwnToolTip(action))
            add(items, prefix + "hint", action->toolTip(), [action](const QString &t) { action->setToolTip(t); });
    }
    // A dynamic_cast is used because Translatable is a plain interface unknown to Qt's meta-object
    // system; its property paths are lower-cased to form the identifiers.
    if (auto *translatable = dynamic_cast<Translatable *>(object)) {
        for (const auto &[property, text] : translatable->translatableTexts())
            add(items, prefix + property.toLower(), text,
                [translatable, property](const QString &t) { translatable->setTranslatableText(property, t); });
    }
}

void collectChildren(QObject *parent, const QString &form, QList<TextItem> &items)
{
    for (QObject *child : parent->children()) {
        // A child form is skipped together with its whole subtree; it is translated as a form of
        // its own.
        if (auto *widget = qobject_cast<QWidget *>(child); widget && isForm(widget))
            continue;
        // Qt's own inner parts ("qt_tabwidget_stackedwidget" ...) are no components.
        const QString name = child->objectName();
        // Unnamed objects and Qt's inner parts supply no texts, but their children are still
        // walked, so named widgets inside unnamed containers are found.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            collectComponent(child, form + '.' + name.toLower() + '.', items);
        // Every named component gets the form's prefix only, not its parents' names:
        // "form.okbutton.caption".
        collectChildren(child, form, items);
    }
}

QList<TextItem> collect(QWidget *window)
{
    const QString form = formIdentifier(window);
    QList<TextItem> items;
    // The window's own title and tool tip use the form identifier alone as prefix.
    add(items, form + ".caption", window->windowTitle(), [window](const QString &t) { window->setWindowTitle(t); });
    add(items, form + ".hint", window->toolTip(), [window](const QString &t) { window->setToolTip(t); });
    collectChildren(window, form, items);
    return items;
}

// A calendar names its months and days from its locale, which is not a translation: it
// gets the language's locale, while numbers and dates elsewhere keep the suite's formats.
void localiseCalendar(QWidget *widget, const QLocale &locale)
{
    auto *calendar = qobject_cast<QCalendarWidget *>(widget);
    // A calendar already on this locale is left alone, so its first day of the week is not touched
    // again.
    if (!calendar || calendar->locale() == locale)
        return;
    // A new locale also brings its own first day of the week; the calendar keeps its own.
    const Qt::DayOfWeek firstDay = calendar->firstDayOfWeek();
    calendar->setLocale(locale);
    calendar->setFirstDayOfWeek(firstDay);
}

// The installed catalogue: Qt's translator for tr() texts, and the filter that
// translates each window when it is first polished (created or shown).
class InstalledCatalogue : public QTranslator
{
public:
    InstalledCatalogue(Catalogue catalogue, int generation, const QString &lang)
        : locale(lang)
        , catalogue(std::move(catalogue))
        , generation(generation)
    {
    }

    QString translate(const char *, const char *sourceText, const char *disambiguation, int) const override
    {
        // tr() look-ups use the disambiguation as identifier and ignore the context. An empty
        // result tells Qt that no translation was found, so Qt falls back to the source text.
        return catalogue.translate(QString::fromUtf8(disambiguation), QString::fromUtf8(sourceText))
            .value_or(QString());
    }

    // Reporting itself as never empty keeps QCoreApplication consulting this translator.
    bool isEmpty() const override { return false; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every widget is polished before it is first shown, so calendars inside forms are
        // localised here; only forms are translated.
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (isForm(widget))
                translateWindow(widget);
            localiseCalendar(widget, locale);
        }
        // The event always goes on to its widget.
        return false;
    }

    void translateWindow(QWidget *window) const
    {
        static const char *const marker = "vtlTranslatedBy";
        // A form already stamped with this catalogue's generation is skipped. A newly loaded
        // catalogue has a new number, so each form is translated once more per load.
        if (window->property(marker).toInt() == generation)
            return;
        window->setProperty(marker, generation);
        for (const TextItem &item : collect(window)) {
            const std::optional<QString> translation = catalogue.translate(item.identifier, item.text);
            // Only a translation that differs from the current text is written, which avoids
            // needless setText calls and the signals they emit.
            if (translation && *translation != item.text)
                item.set(*translation);
        }
    }

    const QLocale locale;

private:
    Catalogue catalogue;
    int generation;
};

// The catalogue in use; loadtranslation() replaces it and deletes the one before.
InstalledCatalogue *installed = nullptr;
// Counts successful and failed loads alike, so each catalogue gets a number no earlier stamp
// carries.
int generations = 0;
QTranslator *qtTexts = nullptr;

// Qt's own texts (the buttons of message boxes, the file, print and colour dialogs) come
// from Qt's catalogue of the language, installed beside the program's; a language Qt has
// no catalogue for leaves them English.
void loadQtTexts(const QString &lang)
{
    auto next = std::make_unique<QTranslator>();
    // Looks in Qt's translations folder for "qtbase_" and the lower-cased language, e.g.
    // "qtbase_bg" for "BG".
    const bool found = next->load(QStringLiteral("qtbase_") + lang.toLower(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The previous Qt catalogue is removed whether or not the new one was found, so a language
    // without one leaves Qt's texts in English rather than in the former language.
    if (qtTexts) {
        QCoreApplication::removeTranslator(qtTexts);
        delete qtTexts;
        qtTexts = nullptr;
    }
    // If loading or installing fails, the unique_ptr deletes the unused translator.
    if (found && QCoreApplication::installTranslator(next.get()))
        qtTexts = next.release();
}

} // namespace

void setProgramName(const QString &programFile)
{
    programOverride() = programFile;
}

QString programName()
{
    return programOverride().isEmpty() ? QCoreApplication::applicationFilePath() : programOverride();
}

QString catalogueResourceName(const QString &programFile, const QString &lang)
{
    QString name = QFileInfo(programFile).fileName();
    // Removes only the first ".exe", matched without regard to case and wherever it occurs:
    // "Sales.EXE" gives "SALES".
    const qsizetype suffix = name.indexOf(QLatin1String(".exe"), 0, Qt::CaseInsensitive);
    if (suffix >= 0)
        name.remove(suffix, 4);
    return (name + '.' + lang).toUpper();
}

std::optional<Catalogue> embeddedCatalogue(const QString &programFile, const QString &lang)
{
    const QDir resources(QStringLiteral(":/vtl/translations"));
    const QString wanted = catalogueResourceName(programFile, lang);
    // Resource paths are case-sensitive, so the folder is listed and each name compared without
    // regard to case.
    for (const QString &entry : resources.entryList(QDir::Files)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QFile file(resources.filePath(entry));
        // An entry that matches but cannot be opened ends the search; no further entries are
        // tried.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return Catalogue::parse(file.readAll());
    }
    return std::nullopt;
}

bool loadtranslation(const QString &lang)
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    std::optional<Catalogue> catalogue = embeddedCatalogue(programName(), lang);
    // Without a QApplication (a core-only application) or a catalogue, nothing is changed.
    if (!application || !catalogue)
        return false;
    auto *next = new InstalledCatalogue(std::move(*catalogue), ++generations, lang.toLower());
    // The new translator is installed before the old one is removed, so a failed installation
    // leaves the previous catalogue fully in place.
    if (!QCoreApplication::installTranslator(next)) {
        delete next;
        return false;
    }
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        // Deleting the previous catalogue also takes it out of the application's event filters.
        delete installed;
    }
    installed = next;
    application->installEventFilter(next);
    loadQtTexts(lang);
    // Windows already shown were polished before this catalogue existed, so they are translated
    // here.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (isForm(window))
            next->translateWindow(window);
        localiseCalendar(window, next->locale);
    }
    qputenv("LANG", lang.toUtf8());
    return true;
}

QList<QPair<QString, QString>> translatableTexts(const QWidget *window)
{
    QList<QPair<QString, QString>> texts;
    // collect() needs a non-const widget to build its setters; here the setters are dropped and
    // only the pairs are kept.
    for (const TextItem &item : collect(const_cast<QWidget *>(window)))
        texts.append({item.identifier, item.text});
    return texts;
}

} // namespace vtl
