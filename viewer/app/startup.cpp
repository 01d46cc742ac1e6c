#include "viewer/app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "filemanager/filemanager.h"
#include "options.h"
#include "path.h"
#include "platform/system.h"
#include "ui/messageline.h"
#include "ui/quitkeys.h"
#include "ui/repaint.h"
#include "ui/screenlock.h"
#include "ui/screentext.h"
#include "ui/video.h"
#include "utf8.h"
#include "viewer/app/clock.h"
#include "viewer/app/commandloop.h"
#include "viewer/app/settings.h"
#include "viewer/app/shutdown.h"
#include "viewer/buffer/bufferlist.h"
#include "viewer/buffer/filebuffer.h"
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"
#include "viewer/view/showbuffer.h"

const char* const programName = "Vistrel/2";

CString helpFileName, manualFileName, bookFileName, styleFileName, configFileName;
FileManager* fileManager = nullptr;
int fileManagerMode = 0;
int ignoreStdin = 0;

namespace {

// Codes returned by getopt for the rows of the table.
enum OptionCode {
    optHelp = 0,
    optIgnoreStdin = 1,
    optRaw = 2,
    optNoSyntax = 3,
    optSearch = 4,
    optTextWithLayout = 5,
    optHighBit = 6,
};

option optionTable[] = {
    {0, optHelp, "?", "?", "display this screen"},
    {0, optIgnoreStdin, "ignorestdin", "ignorestdin", "ignore stdin"},
    {2, optRaw, "raw", "raw stylename", "disables filter for stylename"},
    {2, optNoSyntax, "nosyntax", "nosyntax stylename",
     "disables syntax highlighting for stylename"},
    {2, optSearch, "search", "search regexp|plain", "sets searches regular expressions or plain"},
    {2, optTextWithLayout, "textwithlayout", "textwithlayout on|off", "turn textwithlayout on/off"},
    {2, optHighBit, "highbit", "highbit on|off", "turn highbit filter on/off"},
    {0, 0, nullptr, nullptr, nullptr},
};

// "on" or "off" in any case into value; 0 for anything else.
int readSwitch(const CString& text, int& value) {
    CString word = lowerCase(text);
    if (word == "on")
        value = 1;
    else if (word == "off")
        value = 0;
    else
        return 0;
    return 1;
}

// An error in the style file ends the start-up. (What a style leaves unset
// follows the settings, as read from the configuration file and changed by
// the options and keys.)
int readStyleFile() {
    CString error;
    if (loadStyles(styleFileName, error))
        return 1;
    conPrintf("%s", static_cast<const char*>(error));
    return 0;
}

} // namespace

CString programFileName(const CString& exePath, const char* extension) {
    int slash = exePath.posr('/');
    int dot = exePath.posr('.');
    CString stem = exePath;
    // A leading dot names a hidden file, not an extension.
    if (dot > slash + 1) {
        std::string text(static_cast<const char*>(exePath), dot - 1);
        stem = text.c_str();
    }
    return nativePathName(stem + extension);
}

namespace {

// A data file beside the executable, or else where an installation below
// a prefix keeps it (bin/vis reads share/vis/vis.set; the manual page is in
// share/man/man1), so that a copy in its own folder and an installed one
// both find theirs. The name beside the executable when neither exists.
CString dataFileName(const CString& exePath, const char* extension) {
    CString beside = programFileName(exePath, extension);
    SysFileStatus status;
    if (sysStat(beside, status))
        return beside;
    std::string path(static_cast<const char*>(beside));
    size_t slash = path.rfind('/');
    size_t up =
        slash == std::string::npos || slash == 0 ? std::string::npos : path.rfind('/', slash - 1);
    if (up == std::string::npos)
        return beside;
    std::string prefix = path.substr(0, up), name = path.substr(slash + 1);
    for (const char* folder : {"/share/vis/", "/share/man/man1/"}) {
        std::string installed = prefix + folder + name;
        if (sysStat(installed.c_str(), status))
            return installed.c_str();
    }
    return beside;
}

} // namespace

void deriveFileNames(const CString& exePath) {
    helpFileName = dataFileName(exePath, ".hlp");
    manualFileName = dataFileName(exePath, ".man");
    bookFileName = dataFileName(exePath, ".1");
    styleFileName = dataFileName(exePath, ".set");
    configFileName = settingsFileLocation(programFileName(exePath, ".ini"));
}

namespace {

// A name from the command line as it may be written to the terminal
// outside the screen: its control characters (an escape sequence in a file
// name would act on the terminal) become "?": C0 and DEL, a C1 control in
// its UTF-8 form, and a byte 0x80..0x9F that is no part of a UTF-8
// character, which a terminal of an 8-bit character set takes as C1.
std::string printable(const char* name) {
    std::string text;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    size_t length = std::strlen(name);
    for (size_t i = 0; i < length;) {
        char32_t code = 0;
        int n = p[i] < 0x80 ? 1 : decodeUtf8(p + i, length - i, code);
        if (n == 1) {
            text += p[i] < 32 || p[i] == 127 ? '?' : char(p[i]);
        } else if (n > 1) {
            if (code >= 0x80 && code < 0xA0)
                text += '?';
            else
                text.append(name + i, static_cast<size_t>(n));
        } else {
            n = 1;
            text += p[i] >= 0x80 && p[i] < 0xA0 ? '?' : char(p[i]);
        }
        i += static_cast<size_t>(n);
    }
    return text;
}

} // namespace

void usage() {
    std::fprintf(stderr, "%s\n", static_cast<const char*>(bannerText()));
    std::fprintf(stderr, "usage is: vis {options} {path/filespec}\n");
    printOptions(optionTable);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

int answerInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", static_cast<const char*>(bannerText()));
            return 1;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            // The usage screen of "-?", on standard output: asked for, it is
            // the program's output (vis --help | less), not a complaint.
            std::printf("%s\n", static_cast<const char*>(bannerText()));
            std::printf("usage is: vis {options} {path/filespec}\n");
            std::printf("options are:\n");
            // The library's list shows the first switch character.
            const char* switches = std::getenv("SWITCHCHAR");
            char first = switches && *switches ? switches[0] : '-';
            for (const option* row = optionTable; row->name; ++row)
                std::printf(" %c%-30s%s\n", first, row->usage, row->description);
            std::printf("\n");
            return 1;
        }
    }
    return 0;
}

int parseOptions(int argc, char** argv, int& firstArgument) {
    getoptErr(1);
    int index = 1;
    for (;;) {
        // "--" ends the options, as everywhere on Linux: the words after it
        // are names, also those that begin with "-".
        if (index < argc && std::strcmp(argv[index], "--") == 0) {
            ++index;
            break;
        }
        int code = getopt(index, argv, optionTable);
        if (code == -1)
            break;
        CString argument = getoptArg();
        switch (code) {
        case optHelp:
            usage();
        case optIgnoreStdin:
            ignoreStdin = 1;
            break;
        case optRaw:
            if (!disableStyleFilter(argument)) {
                conPrintf("%s: /raw undefined style '%s'\r\n", programName,
                          printable(argument).c_str());
                return 1;
            }
            break;
        case optNoSyntax:
            if (!disableStyleSyntax(argument)) {
                conPrintf("%s: /nosyntax undefined style '%s'\r\n", programName,
                          printable(argument).c_str());
                return 1;
            }
            break;
        case optSearch: {
            CString word = lowerCase(argument);
            if (word == "regexp")
                settings.regexpSearch = 1;
            else if (word == "plain")
                settings.regexpSearch = 0;
            else {
                conPrintf("%s: search setting must be either REGEXP or PLAIN\r\n", programName);
                return 1;
            }
            break;
        }
        case optTextWithLayout:
            if (!readSwitch(argument, settings.view.textWithLayout)) {
                conPrintf("%s: TextWithLayout setting must be either ON or OFF\r\n", programName);
                return 1;
            }
            // The option holds for every file, also where a style sets it.
            clearStyleSetting(&ViewSettings::textWithLayout);
            break;
        case optHighBit:
            if (!readSwitch(argument, settings.view.highBitFilter)) {
                conPrintf("%s: HighBitFilter setting must be either ON or OFF\r\n", programName);
                return 1;
            }
            clearStyleSetting(&ViewSettings::highBitFilter);
            break;
        default:
            break;
        }
    }
    firstArgument = index;
    return 0;
}

int runViewer(int argc, char** argv) {
    // Answered before anything else, so that they work without a terminal.
    if (answerInformationOption(argc, argv)) {
        std::fflush(stdout);
        return std::ferror(stdout) ? 1 : 0;
    }
    ConsoleInfo measured;
    if (!conMeasure(measured)) {
        conPrintf("%s: no terminal to show the files on\r\n", programName);
        return 1;
    }
    if (measured.cols < 80) {
        conPrintf("%s: display must be at least 80 columns wide\r\n", programName);
        return 3;
    }
    // The top line, one row of text and the message line: the page and the
    // pick list have no row to show on a lower screen (and their page
    // arithmetic would divide by zero).
    if (measured.rows < minimumRows) {
        conPrintf("%s: display must be at least %d rows high\r\n", programName, minimumRows);
        return 3;
    }
    startDirectory = queryCurrentDir(0);
    deriveFileNames(sysExecutablePath().c_str());
    loadSettings(configFileName, settings);
    if (!readStyleFile())
        return 3;

    int firstArgument = 1;
    if (int status = parseOptions(argc, argv, firstArgument); status != 0)
        return status;

    // The terminal is taken over here: its alternate screen keeps the screen
    // found at start for Alt-X, and bright backgrounds need no switch.
    if (!conOpenTerminal()) {
        conPrintf("%s: cannot take over the terminal\r\n", programName);
        return 1;
    }
    // Every way out gives the terminal back, also an exit that does not pass
    // through terminate (conClose does nothing the second time).
    std::atexit([] { conClose(conExitPlain); });
    videoGetInfo(screenInfo);
    videoSaveScreen();
    defaultCharset = sysLocaleIsUtf8() ? charsetUtf8 : charsetCp437;
    // Names, messages and typed answers show in the same character set.
    uiTextUtf8 = defaultCharset == charsetUtf8;
    // A process-local lock: creating it cannot fail, so the start-up error
    // for a missing semaphore does not arise.
    createScreenLock();
    bindUiColoursToSettings();
    bindScreenPainter(repaintViewer);
    conSetCursorShape(0);

    BufferList list;
    buffers = &list;
    if (!ignoreStdin && !sysIsTerminal(0))
        list.append(newStdinBuffer());

    clearQuitRequest();
    fileManagerMode = 0;
    currentBuffer = -1;
    redrawIdleLine();

    int arguments = argc - firstArgument;
    CString directory;
    std::vector<const char*> unmatched; // the arguments that named no file
    // One directory, or nothing to view on a terminal: the file manager is
    // the first screen, and Esc there ends the program.
    bool browse = false;
    if (arguments == 1 && isDir(argv[firstArgument], directory)) {
        fileManager = new FileManager(directory);
        browse = true;
    } else if (arguments > 0) {
        for (int i = firstArgument; i < argc; ++i) {
            int before = list.count();
            loadFiles(argv[i], list);
            if (list.count() == before)
                unmatched.push_back(argv[i]);
        }
    } else if (sysIsTerminal(0)) {
        fileManager = new FileManager();
        browse = true;
    }
    if (browse) {
        fileManagerMode = 1;
        startClock();
        fileManager->run(list, currentBuffer, 1);
        if (quitRequested()) {
            terminate(quitKey());
            buffers = nullptr;
            return 0;
        }
    }

    if (list.count() == 0) {
        // Nothing but the banner was ever drawn: the last page (quitKey() is
        // Esc) would only blank the screen the user had. Give back the one
        // found at start, as Alt-X does, and put the reason below it.
        terminate(keys::AltX);
        buffers = nullptr;
        // Leaving without a word would look like a crash: say why nothing
        // was shown, once the terminal is back in its normal mode.
        if (!unmatched.empty() && unmatched.size() == static_cast<size_t>(arguments))
            for (const char* name : unmatched)
                if (sysIsSpecialFile(name))
                    conPrintf("%s: %s is not a regular file\r\n", programName,
                              printable(name).c_str());
                else
                    conPrintf("%s: no file matches %s\r\n", programName, printable(name).c_str());
        else
            conPrintf("%s: no file to view\r\n", programName);
        return 1;
    }

    startClock();
    // The file manager has shown the file it opened; otherwise the first.
    if (currentBuffer < 0)
        switchToBuffer(list, currentBuffer, 0);
    // The names that found nothing are told on the message line, one after
    // the other, while the files that did load can already be viewed.
    for (size_t i = 0; i < unmatched.size(); ++i) {
        // The message line shows control bytes as glyphs of their own.
        const char* form =
            sysIsSpecialFile(unmatched[i]) ? "%s is not a regular file" : "no file matches %s";
        CString text = sformat(form, unmatched[i]);
        if (i == 0)
            showError(text);
        else
            queueError(text);
    }

    commandLoop();
    // The terminal is back. What the buffers hold (a mapped file of
    // gigabytes, its index, a builder still at work) goes with the
    // process: freeing it piece by piece would only keep the shell waiting.
    sysEndProgramNow(0);
}
