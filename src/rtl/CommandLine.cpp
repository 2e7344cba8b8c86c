// CommandLine: the command line (--help, --version, Qt's options, the file names) and the version.
#include "rtl/CommandLine.h"

namespace {

// Qt's standard options that the application object takes (the core, the windows, the widgets
// and the X11 platform), and whether a value follows. Qt reads each with one dash or two. The
// X11 ones are harmless elsewhere: Qt is given nothing but these.
struct TQtOption {
    const char* Name;
    bool Value;
};
const TQtOption QtOptionTable[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true},
    {"qwindowtitle", true},    {"title", true},
    {"qwindowicon", true},     {"icon", true},
    {"style", true},           {"stylesheet", true},
    {"session", true},         {"qmljsdebugger", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"reverse", false},
    {"testability", false},    {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
};
// The options that Qt also reads in the form -option=value.
const char* const QtOptionsWithEquals[] = {"style", "stylesheet", "qmljsdebugger"};

// The option's name without its one or two dashes.
std::string Bare(const std::string& Arg) { return Arg.substr(Arg.size() > 1 && Arg[1] == '-' ? 2 : 1); }

const TQtOption* QtOption(const std::string& Arg) {
    const std::string Name = Bare(Arg);
    for (const TQtOption& O : QtOptionTable)
        if (Name == O.Name) return &O;
    return nullptr;
}

bool QtOptionWithEquals(const std::string& Arg) {
    const std::string Name = Bare(Arg);
    for (const char* O : QtOptionsWithEquals)
        if (Name.rfind(std::string(O) + "=", 0) == 0) return true;
    return false;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
    TCommandLine Line;
    bool Options = true;
    const auto Fail = [&Line](const std::string& Arg, bool MissingValue) {
        if (Line.Action != caRun) return;
        Line.Action = caError;
        Line.BadOption = Arg;
        Line.MissingValue = MissingValue;
    };
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& Arg = Args[I];
        if (Options && Arg == "--") {
            Options = false;
        } else if (Options && (Arg == "--help" || Arg == "--version")) {
            if (Line.Action != caHelp && Line.Action != caVersion) Line.Action = Arg == "--help" ? caHelp : caVersion;
        } else if (Options && Arg.size() > 1 && Arg[0] == '-' && QtOptionWithEquals(Arg)) {
            Line.QtOptions.push_back(Arg);
        } else if (const TQtOption* Qt = Options && Arg.size() > 1 && Arg[0] == '-' ? QtOption(Arg) : nullptr) {
            Line.QtOptions.push_back(Arg);
            if (!Qt->Value) continue;
            // The value is the next argument, whatever it looks like, as Qt takes it.
            if (I + 1 < Args.size()) {
                Line.QtOptions.push_back(Args[++I]);
            } else {
                Line.QtOptions.pop_back();
                Fail(Arg, true);
            }
        } else if (Options && !Arg.empty() && Arg[0] == '-') {
            Fail(Arg, false);
        } else {
            Line.Names.push_back(Arg);
        }
    }
    return Line;
}

std::string ProgramVersion() { return ORMELO_VERSION; }
std::string ReleaseDateText() { return ORMELO_RELEASE_DATE; }

std::string VersionText() { return "Ormelo " + ProgramVersion() + "\n"; }

std::string UsageText(const std::string& FilesDir) {
    return "K\xe4ytt\xf6: Ormelin [--] [teht\xe4v\xe4tiedosto [peilitiedosto]]\n"
           "       Ormelin --help | --version\n"
           "P\xf6yt\xe4kalenteri ja teht\xe4v\xe4lista ilmoitusalueella.\n"
           "\n"
           "  teht\xe4v\xe4tiedosto  teht\xe4v\xe4t ([ToDo]-osio); oletus Ormelin.ini tiedostojen kansiossa.\n"
           "                   Olemassa olevaa tiedostoa sek\xe4 /-, ./- ja ../-alkuista nime\xe4\n"
           "                   k\xe4ytet\xe4\xe4n sellaisenaan. Kansio tarkoittaa sen Ormelin.ini-tiedostoa,\n"
           "                   \".\"-alku p\xe4\xe4tett\xe4 (.dat: Ormelin.dat tiedostojen kansiossa),\n"
           "                   ja muu nimi (uusi.ini, ali/uusi.ini) on tiedostojen kansiossa.\n"
           "  peilitiedosto    teht\xe4v\xe4tiedoston kopio, uudempi korvaa vanhemman.\n"
           "  --help           t\xe4m\xe4 ohje\n"
           "  --version        ohjelman versio\n"
           "  --               loput ovat tiedostonimi\xe4, my\xf6s \"-\"-alkuiset\n"
           "\n"
           "Tiedostojen kansio: " +
           FilesDir +
           "\n"
           "(ohjelman oma kansio, jos siihen voi kirjoittaa eik\xe4 se ole /usr:n alla,\n"
           "muuten $XDG_CONFIG_HOME/ormelo/, oletus ~/.config/ormelo/)\n";
}

std::string BadOptionText(const TCommandLine& Line) {
    const std::string Quoted = "\"" + Line.BadOption + "\"";
    return "Ormelin: " +
           (Line.MissingValue ? "valitsimelta " + Quoted + " puuttuu arvo" : "tuntematon valitsin " + Quoted) +
           "\nOhje: Ormelin --help\n";
}
