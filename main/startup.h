#pragma once
#include <QString>

namespace vantorel {

/// The program's start, in this order: number and date formats, `programFolder` as the
/// current folder, config.ini with its defaults when missing, the login, about, main,
/// password, company, connection and options windows, the catalogue of the configured
/// language (kept as `lang`), then the support and wizard windows.
void startup(const QString &programFolder);

/// Deletes the windows that startup() created, the login window last.
void destroyForms();

} // namespace vantorel
