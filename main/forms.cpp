/*
 * Defines the program-wide window pointers, each null until start-up creates its window, and the
 * shared language and user id with their defaults.
 */
#include "main/forms.h"

namespace vantorel {

TLoginForm *LoginForm = nullptr;
TAboutForm *AboutForm = nullptr;
TMainForm *MainForm = nullptr;
TParolaForm *ParolaForm = nullptr;
TCompanyForm *CompanyForm = nullptr;
TConnectionForm *ConnectionForm = nullptr;
TOptionsForm *OptionsForm = nullptr;
TSupportForm *SupportForm = nullptr;
TWizardForm *WizardForm = nullptr;

QString lang = QStringLiteral("en");
int userid = -1;

} // namespace vantorel
