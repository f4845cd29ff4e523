#pragma once
#include <QString>

namespace vantorel {

class TLoginForm;
class TAboutForm;
class TMainForm;
class TParolaForm;
class TCompanyForm;
class TConnectionForm;
class TOptionsForm;
class TSupportForm;
class TWizardForm;

// The windows of the program: created once at start-up in this order (see main.cpp)
// and alive until the program ends. The login window owns the program's one database
// connection, `LoginForm->MySQL51` (a vtl::db::Connection), on which the log-in sets @user.
extern TLoginForm *LoginForm;
extern TAboutForm *AboutForm;
extern TMainForm *MainForm;
extern TParolaForm *ParolaForm;
extern TCompanyForm *CompanyForm;
extern TConnectionForm *ConnectionForm;
extern TOptionsForm *OptionsForm;
extern TSupportForm *SupportForm;
extern TWizardForm *WizardForm;

/// The configured language, "en" or "bg"; the options dialog and the wizard change it.
extern QString lang;

/// The id of the user who logged in (0 is the administrator); -1 before a log-in.
extern int userid;

} // namespace vantorel
