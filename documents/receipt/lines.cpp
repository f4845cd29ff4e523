#include "documents/receipt/tmainform.h"

#include "common/formats.h"
#include "common/widgets/enterchain.h"
#include "documents/receipt/prices.h"

#include <QDate>

#include <stdexcept>

namespace receipt {

namespace {

const char *const newReceiptCall =
    "call vtl_del_new(:KOD, :KOL, :CENA_D, :TO_PR, :CENA_P, :TN_PR, :CENA_R, :SROK_GOD, :SERT_N, :PARTIDA, :DDS, "
    ":TIP, :DAT, :DAT_F, :NOMER_F, :KLIENT, @result)";
const char *const furtherLineCall =
    "call vtl_del_old(:KOD, :KOL, :CENA_D, :TO_PR, :CENA_P, :TN_PR, :CENA_R, :SROK_GOD, :SERT_N, :PARTIDA, :DDS, "
    ":TIP, :NOMER, @result)";

QString money(double value)
{
    return vtl::formatfloat(value, QStringLiteral("0.00"));
}

/// A date field's text, or the zero date when it is left empty.
QString dateOrNone(const QLineEdit *field)
{
    const QString text = field->text().trimmed();
    return text.isEmpty() ? QStringLiteral("0000-00-00") : field->text();
}

void defaultWhenEmpty(QLineEdit *field, const QString &text)
{
    if (field->text().isEmpty())
        field->setText(text);
}

} // namespace

void TMainForm::connectLineEntry()
{
    const auto on = [this](vtl::widgets::Edit *field, void (TMainForm::*handler)()) {
        connect(field, &vtl::widgets::Edit::editingDone, this, [this, handler] { handle([this, handler] { (this->*handler)(); }); });
    };
    on(ui.cena_d, &TMainForm::cena_dEditingDone);
    on(ui.to_pr, &TMainForm::to_prEditingDone);
    on(ui.cena_p, &TMainForm::cena_pEditingDone);
    on(ui.tn_pr, &TMainForm::tn_prEditingDone);
    on(ui.cena_r, &TMainForm::cena_rEditingDone);
    connect(ui.Addbtn, &QPushButton::clicked, this, [this] { handle([this] { recfin(); }); });
    connect(ui.del, &QAction::triggered, this, [this] { handle([this] { delClick(); }); });
    connectLinesGrid();
    SQLQuery1.addAfterOpen([this](vtl::db::Query &) { SQLQuery1AfterOpen(); });
    // Delete Item works on a line of the grid; without one there is nothing to delete.
    SQLQuery1.addDataChange([this](vtl::db::Query &, int) { ui.del->setEnabled(linesShown()); });
    connect(&SQLQuery1, &vtl::db::Query::stateChanged, this, [this] { ui.del->setEnabled(linesShown()); });
    ui.del->setEnabled(false);
    connectEnterChain();
}

// Enter moves on along the "New Item" group; leaving a price field runs its calculator
// before the next field has the focus. A condition is asked once the field's own editing
// has ended (a text that is no number refused there).
void TMainForm::connectEnterChain()
{
    const auto to = [](vtl::widgets::Edit *from, QWidget *next, std::function<bool()> when = {}) {
        vtl::widgets::onEnter(from, [from, next, when] {
            if (from->endEditing() && (!when || when()))
                vtl::widgets::moveFocus(from, next);
        });
    };
    const auto quantityAboveZero = [this] { return ui.kol->value() > 0; };
    to(ui.dat, ui.klient);
    to(ui.nomer_f, ui.dat_f, [this] { return !ui.nomer_f->text().isEmpty(); });
    to(ui.dat_f, ui.kod);
    to(ui.kol, ui.cena_d, quantityAboveZero);
    to(ui.dds, ui.cena_d, quantityAboveZero);
    to(ui.cena_d, ui.to_pr);
    to(ui.to_pr, ui.cena_p);
    to(ui.cena_p, ui.tn_pr);
    to(ui.tn_pr, ui.cena_r);
    to(ui.srok_god, ui.sert_n);
    to(ui.sert_n, ui.partida);
    to(ui.partida, ui.kol);
    // The sales price goes as typed: its editing (the rounding to cents) ends as the
    // focus leaves it afterwards; a text that is no number is refused by recfin.
    vtl::widgets::onEnter(ui.cena_r, [this] { handle([this] { recfin(); }); });
}

void TMainForm::cena_dEditingDone()
{
    ui.cena_d->setText(money(ui.cena_d->value()));
}

void TMainForm::to_prEditingDone()
{
    ui.cena_p->setText(money(discountedPrice(ui.cena_d->value(), ui.to_pr->value())));
}

void TMainForm::cena_pEditingDone()
{
    ui.to_pr->setValue(discountPercent(ui.cena_d->value(), ui.cena_p->value()));
    ui.cena_p->setText(money(ui.cena_p->value()));
}

void TMainForm::tn_prEditingDone()
{
    ui.cena_r->setText(money(salesPrice(ui.cena_d->value(), ui.tn_pr->value())));
}

void TMainForm::cena_rEditingDone()
{
    ui.cena_r->setText(money(ui.cena_r->value()));
}

bool TMainForm::linesShown()
{
    return SQLQuery1.isOpen() && !SQLQuery1.isEmpty();
}

void TMainForm::recfin()
{
    defaultWhenEmpty(ui.kol, QStringLiteral("0"));
    defaultWhenEmpty(ui.cena_d, QStringLiteral("0.00"));
    defaultWhenEmpty(ui.to_pr, QStringLiteral("0"));
    if (dat->text().isEmpty())
        dat->setDate(QDate::currentDate());
    defaultWhenEmpty(ui.nomer_f, QStringLiteral("0"));
    // A text that is no number or date is named by its field before anything is stored.
    vtl::widgets::requireValid({dat, ui.nomer_f, ui.dat_f, ui.srok_god, ui.dds, ui.kol, ui.cena_d, ui.to_pr, ui.cena_p,
                                ui.tn_pr, ui.cena_r});
    if (klient->text().isEmpty())
        return;
    // The overcharge always follows the sales price, whatever was typed into it.
    ui.tn_pr->setValue(overchargePercent(ui.cena_d->value(), ui.cena_r->value()));
    if (!ui.kod->text().isEmpty() && ui.kol->value() > 0) {
        vtl::db::Params line{{QStringLiteral("KOD"), vtl::number(ui.kod->text())},
                             {QStringLiteral("KOL"), ui.kol->value()},
                             {QStringLiteral("CENA_D"), ui.cena_d->value()},
                             {QStringLiteral("TO_PR"), ui.to_pr->value()},
                             {QStringLiteral("CENA_P"), ui.cena_p->value()},
                             {QStringLiteral("TN_PR"), ui.tn_pr->value()},
                             {QStringLiteral("CENA_R"), ui.cena_r->value()},
                             {QStringLiteral("SROK_GOD"), dateOrNone(ui.srok_god)},
                             {QStringLiteral("SERT_N"), ui.sert_n->text()},
                             {QStringLiteral("PARTIDA"), ui.partida->text()},
                             {QStringLiteral("DDS"), ui.dds->value()},
                             {QStringLiteral("TIP"), tip}};
        const auto clearTyped = [this] {
            for (QLineEdit *field : {static_cast<QLineEdit *>(ui.kod), static_cast<QLineEdit *>(ui.sname),
                                     static_cast<QLineEdit *>(ui.srok_god), static_cast<QLineEdit *>(ui.sert_n),
                                     static_cast<QLineEdit *>(ui.partida)})
                field->clear();
            for (QLineEdit *field : {ui.kol, ui.cena_d, ui.cena_p, ui.cena_r})
                field->setText(QStringLiteral("0"));
        };
        const bool first = !linesShown();
        if (first) {
            line.insert(QStringLiteral("DAT"), dat->text());
            line.insert(QStringLiteral("DAT_F"), dateOrNone(ui.dat_f));
            line.insert(QStringLiteral("NOMER_F"), ui.nomer_f->value());
            line.insert(QStringLiteral("KLIENT"), vtl::number(klient->text()));
        } else {
            // The shown document: the lines' own number, whatever the number field holds.
            line.insert(QStringLiteral("NOMER"), SQLQuery1.field(QStringLiteral("nomer")).value());
        }
        QString number;
        const auto store = [&] {
            MySQL51.exec(QString::fromLatin1(first ? newReceiptCall : furtherLineCall), line);
            if (first)
                number = resultNumber();
        };
        if (!addLine({QStringLiteral("vtl_del_det"), store, clearTyped})) {
            ui.kod->setFocus();
            return;
        }
        if (first) {
            nomer->setText(number);
            dropClaim();
        }
        clearTyped();
        reopenLines();
    }
    ui.kod->setFocus();
}

// A lines result without rows starts a new document.
void TMainForm::SQLQuery1AfterOpen()
{
    if (SQLQuery1.isEmpty())
        newdok();
}

// The line is written back whole; the lines are read again so that what the triggers
// recomputed shows, with the cursor on the edited line.
void TMainForm::DBGrid1EditingDone()
{
    document::TMainForm::DBGrid1EditingDone();
    if (linesShown())
        SQLQuery1.refresh(QStringLiteral("pkey"));
}

} // namespace receipt
