#pragma once
#include "common/db/query.h"
#include "lists/orders/tform2.h"
#include "lists/registers/registerwindow.h"
#include "ui_tform1.h"

#include <memory>

namespace orders {

/// The shipment-order worksheet: every stock item of the chosen manufacturers with its
/// stock, its sales of the last days and the quantities to order, in a temporary table of
/// the session; the requests are adjusted, rows dropped, and the worksheet saved as an
/// HTML table that opens in its associated program.
class TForm1 : public registers::RegisterWindow, public Ui::TForm1
{
    Q_OBJECT
public:
    /// `arguments` are the program's command-line arguments without the program name.
    TForm1(const QString &lang, const QStringList &arguments, QWidget *parent = nullptr);
    ~TForm1() override;

    vtl::db::Query SQLQuery1;
    std::unique_ptr<TForm2> Form2;
    /// tmp_zaqvka holds the rows of the present selection and days.
    bool built = false;

    void proizvodButtonClick();
    void ToolButton2Click();
    void ToolButton3Click();
    void SaveBtnClick();
    void DBGrid1EditingDone();
    /// Writes the worksheet as shown to `fileName` after the save dialog confirms it.
    void CreateXLSHTMLFile(const QString &fileName, vtl::widgets::DBGrid *grid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate() override;
    void FormShow() override;
    void SQLQuery1BeforeOpen();
    void proizvodChange();
    void reopen();

    QStringList m_arguments;
};

} // namespace orders
