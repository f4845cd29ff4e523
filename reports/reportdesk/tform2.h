#pragma once
#include "reports/reportdesk/pickdialog.h"

namespace reportdesk {

/// The single-pick dialog of a "{db_" placeholder: one row of the list table becomes the
/// placeholder's value.
class TForm2 : public PickDialog
{
    Q_OBJECT
public:
    TForm2(vtl::db::Connection &connection, const QString &lang, QWidget *parent = nullptr);

protected:
    QString listSql(const QString &table) const override;
    void FormShow() override;
    void FormClose() override;
    void DBGrid1DblClick() override;
};

} // namespace reportdesk
