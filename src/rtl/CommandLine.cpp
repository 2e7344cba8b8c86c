#include "rtl/CommandLine.h"

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
    TCommandLine Line;
    bool Options = true;
    for (const std::string& Arg : Args) {
        if (Options && Arg == "--") {
            Options = false;
        } else if (Options && (Arg == "--help" || Arg == "--version")) {
            if (Line.Action != caHelp && Line.Action != caVersion) Line.Action = Arg == "--help" ? caHelp : caVersion;
        } else if (Options && !Arg.empty() && Arg[0] == '-') {
            if (Line.Action == caRun) {
                Line.Action = caError;
                Line.BadOption = Arg;
            }
        } else {
            Line.Names.push_back(Arg);
        }
    }
    return Line;
}

std::string ProgramVersion() { return ORMELO_VERSION; }
std::string ReleaseDateText() { return ORMELO_RELEASE_DATE; }

std::string VersionText() { return "Ormelo " + ProgramVersion() + "\n"; }

std::string UsageText() {
    return "K\xe4ytt\xf6: Ormelin [--] [teht\xe4v\xe4tiedosto [peilitiedosto]]\n"
           "       Ormelin --help | --version\n"
           "P\xf6yt\xe4kalenteri ja teht\xe4v\xe4lista ilmoitusalueella.\n"
           "\n"
           "  teht\xe4v\xe4tiedosto  teht\xe4v\xe4t ([ToDo]-osio); oletus Ormelin.ini ohjelman kansiossa\n"
           "                   tai ~/.config/ormelo/, kun kansioon ei voi kirjoittaa.\n"
           "                   Kansio tarkoittaa sen Ormelin.ini-tiedostoa, \".\"-alku p\xe4\xe4tett\xe4\n"
           "                   (.dat: Ormelin.dat ohjelman kansiossa).\n"
           "  peilitiedosto    teht\xe4v\xe4tiedoston kopio, uudempi korvaa vanhemman.\n"
           "  --help           t\xe4m\xe4 ohje\n"
           "  --version        ohjelman versio\n"
           "  --               loput ovat tiedostonimi\xe4, my\xf6s \"-\"-alkuiset\n";
}

std::string BadOptionText(const std::string& Option) {
    return "Ormelin: tuntematon valitsin \"" + Option + "\"\nOhje: Ormelin --help\n";
}
