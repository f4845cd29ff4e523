#include "main/startup.h"

#include "common/formats.h"
#include "common/inifile.h"
#include "common/seams/guarded.h"
#include "common/translation.h"
#include "main/forms.h"
#include "main/taboutform.h"
#include "main/tcompanyform.h"
#include "main/tconnectionform.h"
#include "main/tloginform.h"
#include "main/tmainform.h"
#include "main/toptionsform.h"
#include "main/tparolaform.h"
#include "main/tsupportform.h"
#include "main/twizardform.h"

#include <QDir>

namespace vantorel {

namespace {

template<class Form>
void destroy(Form *&form)
{
    delete form;
    form = nullptr;
}

} // namespace

void startup(const QString &programFolder)
{
    vtl::setFormats();
    QDir::setCurrent(programFolder);
    vtl::guarded(nullptr, [] { vtl::createDefaultConfig(); });

    // The catalogue comes first: the log-in form connects as it is made, and a database of
    // another schema version is refused there with a message in the user's language.
    vtl::guarded(nullptr, [] { lang = vtl::configuredLanguage(); });
    vtl::loadtranslation(lang);

    LoginForm = new TLoginForm;
    AboutForm = new TAboutForm;
    MainForm = new TMainForm;
    ParolaForm = new TParolaForm;
    CompanyForm = new TCompanyForm;
    ConnectionForm = new TConnectionForm;
    OptionsForm = new TOptionsForm;

    SupportForm = new TSupportForm;
    WizardForm = new TWizardForm;
}

void destroyForms()
{
    destroy(WizardForm);
    destroy(SupportForm);
    destroy(OptionsForm);
    destroy(ConnectionForm);
    destroy(CompanyForm);
    destroy(ParolaForm);
    destroy(MainForm);
    destroy(AboutForm);
    destroy(LoginForm);
    userid = -1;
}

} // namespace vantorel
