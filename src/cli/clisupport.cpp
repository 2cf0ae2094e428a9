/*
 * Gives the commands their shared pieces: parsing with a built-in --help, reading theme files with
 * a hint towards convert for other editors' themes, the JSON shapes of reports, and reporting
 * failures, which sets the run's status. Outputs decides where each written theme goes. It records
 * the identities of the inputs when it is built and the absolute path of everything the run
 * queues, so target() never picks an input or an earlier output, and it numbers a name that is
 * taken. RunWriter queues writes in an AtomicFile::Batch and holds back what is said about each
 * input until flush() has committed the batch, so messages and write errors come out in input
 * order. While a RunWriter lives, its flush is installed as Outputs::settle, so that names
 * differing only in case can be compared with files that are already in place.
 */
#include "clisupport.h"

#include "format/foreigntheme.h"
#include "format/hexcolor.h"
#include "format/themeassembly.h"
#include "library/themefiles.h"
#include "library/themenames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentMap>
#include <cmath>

namespace Cli {

namespace {

// A file name as a shell takes it back: in single quotes unless it is plain.
QString shellWord(const QString &text)
{
    // Only letters, digits and these punctuation marks pass unquoted. Anything else, the empty
    // string included, is put in single quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@%+=,-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString quoted = text;
    // A quote inside closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Which file is at a path, whatever its name: its device and inode where the
// system gives them, else its absolute path (folded, as Windows compares
// names); empty when nothing is there.
QString fileKey(const QString &path, const Files::Stamp &stamp)
{
    // A negative size in the stamp marks a path with nothing there.
    if (stamp.size < 0)
        return {};
    if (stamp.hasIdentity())
        return QStringLiteral("%1:%2").arg(stamp.device).arg(stamp.inode);
    return QFileInfo(path).absoluteFilePath().toCaseFolded();
}

QString fileKey(const QString &path)
{
    return fileKey(path, Files::stampOf(path));
}

} // namespace

bool parse(QCommandLineParser &parser, const QStringList &arguments, QLatin1String command, Streams &io, int *status)
{
    // With this mode, -target is read as --target rather than as a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    if (!parser.parse(arguments)) {
        io.err << program << " " << command << ": " << shown(parser.errorText()) << "\n";
        *status = UsageError;
        return false;
    }
    // Help returns false with Success, so a caller must return *status whenever parse returns
    // false.
    if (parser.isSet(help)) {
        // Qt's first line names the executable's path; the command's own reads better.
        QString text = parser.helpText();
        // Only the first line is searched for " [options]", and everything before it, which is the
        // executable's path in Qt's usage line, is replaced. If the marker is not found, the text
        // is printed unchanged.
        const qsizetype options = text.left(text.indexOf(QLatin1Char('\n'))).indexOf(QLatin1String(" [options]"));
        if (options >= 0)
            text.replace(0, options, QStringLiteral("Usage: %1 %2").arg(program, command));
        io.out << text;
        *status = Success;
        return false;
    }
    return true;
}

std::optional<QStringList> fileArguments(QCommandLineParser &parser, const QStringList &arguments,
                                         QLatin1String command, Streams &io, int *status)
{
    if (!parse(parser, arguments, command, io, status))
        return std::nullopt;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        io.err << program << " " << command << ": no theme file given\n";
        *status = UsageError;
        return std::nullopt;
    }
    return files;
}

QJsonObject colorsJson(const Theme &theme)
{
    QJsonObject colors;
    for (const RoleInfo &role : roleTable)
        colors.insert(role.prefName, HexColor::toText(theme.color(role.role)));
    return colors;
}

QJsonObject themeJson(const QString &file, const Theme &theme)
{
    return QJsonObject{{QStringLiteral("file"), shown(file)},       {QStringLiteral("ok"), true},
                       {QStringLiteral("name"), shown(theme.name)}, {QStringLiteral("colors"), colorsJson(theme)},
                       {QStringLiteral("font"), theme.font},        {QStringLiteral("size"), theme.size}};
}

double rounded(double value, int decimals)
{
    // For example, rounded(3.14159, 2) scales to 314.159, rounds to 314 and returns 3.14.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QJsonArray contrastJson(const ReadabilityReport &report)
{
    QJsonArray contrast;
    // APCA figures are given to one decimal and WCAG ratios to two.
    const bool apca = report.target.model() == ContrastModel::Apca;
    for (const ContrastCheck &c : report.contrast)
        contrast.append(QJsonObject{{QStringLiteral("role"), QString(roleInfo(c.role).prefName)},
                                    {QStringLiteral("against"), QString(roleInfo(c.against).prefName)},
                                    {QStringLiteral("ratio"), rounded(c.ratio, 2)},
                                    {QStringLiteral("figure"), rounded(c.figure, apca ? 1 : 2)},
                                    {QStringLiteral("needed"), c.needed},
                                    {QStringLiteral("passes"), c.passes}});
    return contrast;
}

QJsonArray highlightJson(const ReadabilityReport &report)
{
    QJsonArray highlights;
    for (const HighlightCheck &h : report.highlights)
        highlights.append(QJsonObject{{QStringLiteral("role"), QString(roleInfo(h.role).prefName)},
                                      {QStringLiteral("distance"), rounded(h.distance, 3)},
                                      {QStringLiteral("needed"), visibleHighlightDistance},
                                      {QStringLiteral("passes"), h.passes}});
    return highlights;
}

QJsonArray lookAlikeJson(const ReadabilityReport &report)
{
    QJsonArray lookAlikes;
    for (const LookAlike &l : report.lookAlikes)
        lookAlikes.append(QJsonObject{{QStringLiteral("roles"), QJsonArray{QString(roleInfo(l.first).prefName),
                                                                           QString(roleInfo(l.second).prefName)}},
                                      {QStringLiteral("vision"), QString(ColourScience::visionKey(l.vision))},
                                      {QStringLiteral("distance"), rounded(l.distance, 3)},
                                      {QStringLiteral("fails"), l.fails()}});
    return lookAlikes;
}

QCommandLineOption targetOption()
{
    return QCommandLineOption(QStringLiteral("target"),
                              QStringLiteral("The contrast to reach: aa (WCAG AA, the default), aaa (WCAG AAA), a "
                                             "WCAG ratio for text such as 5.5, apca60 or apca75 (APCA Lc)."),
                              QStringLiteral("TARGET"), QStringLiteral("aa"));
}

std::optional<ReadabilityTarget> targetFrom(const QCommandLineParser &parser, const QCommandLineOption &option,
                                            QLatin1String command, Streams &io, int *status)
{
    const QString key = parser.value(option);
    // When --target is absent, parser.value returns the option's default, aa. fromKey gives
    // nothing for a key it does not know.
    if (const std::optional<ReadabilityTarget> target = ReadabilityTarget::fromKey(key))
        return target;
    io.err << program << " " << command << ": \"" << shown(key)
           << "\" is not a target (aa, aaa, a ratio from 3 to 21, apca60 or apca75)\n";
    *status = UsageError;
    return std::nullopt;
}

QJsonObject failureJson(const QString &file, const QString &message)
{
    return QJsonObject{{QStringLiteral("file"), shown(file)},
                       {QStringLiteral("ok"), false},
                       {QStringLiteral("message"), shown(message)}};
}

void reportFailure(const QString &file, const QString &message, QJsonArray *json, Streams &io, int *status)
{
    *status = FileFailed;
    if (json)
        json->append(failureJson(file, message));
    // The message goes to err whether or not JSON is being collected.
    io.err << shown(file) << ": " << shown(message) << "\n";
}

std::optional<Theme> readTheme(const QString &file, QString *message, QByteArray *bytes)
{
    ThemeFiles::Read read = ThemeFiles::read(file);
    if (read.theme) {
        // The bytes that were read are moved out only when the caller asks for them and the read
        // succeeded.
        if (bytes)
            *bytes = std::move(read.bytes);
        return std::move(read.theme);
    }
    *message = read.message;
    const QString fileName = QFileInfo(file).fileName();
    // The hint replaces the reader's message only when the name is not a theme file name but looks
    // like another editor's theme. A theme file that fails to parse keeps the reader's own
    // message.
    if (!ThemeFiles::isThemeFileName(fileName) && isForeignThemeFile(fileName)) {
        // Its format, as the converter sees it (a .json file may be KDE's).
        const ThemeFiles::Read converted = ThemeFiles::readAny(file);
        *message = QStringLiteral("this is a %1; convert it with: %2 convert %3")
                       .arg(formatLabel(converted.format), program, shellWord(shown(file)));
    }
    return std::nullopt;
}

std::optional<Theme> readForCommand(const QString &file, QJsonArray *json, Streams &io, int *status, QByteArray *bytes)
{
    QString message;
    std::optional<Theme> theme = readTheme(file, &message, bytes);
    if (!theme)
        reportFailure(file, message, json, io, status);
    return theme;
}

QString roleLabels(const QList<Role> &roles)
{
    QStringList labels;
    for (const Role role : roles)
        labels << roleInfo(role).label;
    return labels.join(QStringLiteral(", "));
}

Outputs::Options Outputs::options()
{
    return {QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                               QStringLiteral("The folder to write into (default: the current folder), or the file "
                                              "to write when there is one input."),
                               QStringLiteral("OUT")),
            QCommandLineOption(QStringLiteral("force"),
                               QStringLiteral("Replace files that were there before (never an input, nor a file "
                                              "this run wrote, nor a read-only file)."))};
}

std::optional<Outputs> Outputs::make(const QCommandLineParser &parser, const Options &options,
                                     const QStringList &inputs, QLatin1String command, Streams &io, int *status)
{
    // Writing into a file is possible only when there is exactly one input.
    return build(parser, options, inputs, inputs.size() == 1, command, io, status);
}

std::optional<Outputs> Outputs::makeForOne(const QCommandLineParser &parser, const Options &options,
                                           QLatin1String command, Streams &io, int *status)
{
    // There are no inputs to protect, and single is set, so -o may name the file.
    return build(parser, options, {}, true, command, io, status);
}

std::optional<Outputs> Outputs::build(const QCommandLineParser &parser, const Options &options,
                                      const QStringList &inputs, bool single, QLatin1String command, Streams &io,
                                      int *status)
{
    Outputs o;
    o.out = parser.isSet(options.output) ? parser.value(options.output) : QDir::currentPath();
    o.force = parser.isSet(options.force);
    const bool isFolder = Files::isFolder(o.out);
    // An -o that names an existing folder means a folder even with one input. A path that is not a
    // folder is the file to write only when single is set.
    o.intoFile = single && parser.isSet(options.output) && !isFolder;
    // With several inputs, -o must name an existing folder. The default, the current folder,
    // always passes this check.
    if (!o.intoFile && !isFolder) {
        io.err << program << " " << command << ": " << shown(o.out) << ": there is no such folder\n";
        *status = UsageError;
        return std::nullopt;
    }
    // A look at each input, on every core: a run may name thousands.
    const QList<QString> keys =
        QtConcurrent::blockingMapped<QList<QString>>(inputs, [](const QString &input) { return fileKey(input); });
    for (const QString &key : keys) {
        if (!key.isEmpty())
            o.inputs.insert(key);
    }
    return o;
}

bool Outputs::isQueued(const QString &path)
{
    // The exact absolute path gives the quick answer. The case-folded map only catches names such
    // as A.theme and a.theme that differ in case.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (queued.count(absolute))
        return true;
    const auto alike = queuedFolded.find(absolute.toCaseFolded());
    if (alike == queuedFolded.end())
        return false;
    // Names that differ only in case: once the queued files are in place,
    // the file system tells whether they are one file.
    if (settle)
        settle();
    return std::any_of(alike->second.begin(), alike->second.end(),
                       [&](const QString &other) { return Files::sameFile(other, path); });
}

QString Outputs::target(const QString &name, const QString &extension, QString *problem)
{
    // This records the refusal in *problem and returns the empty path that target() reports.
    const auto exists = [problem](const QString &path) {
        *problem = QStringLiteral("%1 exists; nothing was written (--force replaces it)").arg(path);
        return QString();
    };
    // Whether an input is at the path, or this run's output (or a link to
    // one); whether anything is.
    auto look = [&](const QString &path, bool *there) {
        if (isQueued(path)) {
            *there = true;
            return true;
        }
        bool link = false;
        const std::optional<Files::Stamp> stamp = Files::entryStamp(path, &link);
        *there = stamp.has_value();
        // As far along a chain of links as the system follows one.
        QFileInfo named(path);
        // At most 40 links are followed, so a looping chain ends. Each link's target is checked
        // against the queued outputs.
        for (int depth = 0; link && depth < 40 && named.isSymLink(); ++depth) {
            if (isQueued(named.symLinkTarget()))
                return true;
            named.setFile(named.symLinkTarget());
        }
        // An input reached under another name still matches through its key, while a path with
        // nothing there has no key.
        const QString key = stamp ? fileKey(path, *stamp) : QString();
        return !key.isEmpty() && inputs.count(key);
    };
    bool there = false;
    // When -o names a file, there is no numbering. That one path is refused if it is an input or a
    // queued output, and it needs --force if anything else is there.
    if (intoFile) {
        if (look(out, &there)) {
            *problem = QStringLiteral("%1 is an input; nothing was written (inputs are never replaced)").arg(out);
            return {};
        }
        if (there && !force)
            return exists(out);
        return out;
    }
    // In folder mode, the fitted name is used when the run has not taken it. An unrelated file
    // already there needs --force.
    const QString path = likelyTarget(name, extension);
    if (!look(path, &there)) {
        if (there && !force)
            return exists(path);
        return path;
    }
    // Taken by this run: a free numbered name, which replaces nothing. The
    // numbers this run gave a name stay taken: the search goes on from the
    // last, or thousands of inputs of one name would take ages.
    qint64 &last = lastNumber[path];
    const QDir folder(out);
    for (qint64 n = last + 1;; ++n) {
        const QString numbered = folder.filePath(ThemeNames::fitted(name, extension, n) + extension);
        // A numbered name is free only when no queued output and no directory entry has it, so
        // --force plays no part here.
        if (!isQueued(numbered) && !Files::entryExists(numbered)) {
            last = n;
            return numbered;
        }
    }
}

QString Outputs::likelyTarget(const QString &name, const QString &extension) const
{
    // Only out and intoFile are read here, and both are fixed when the object is built.
    return intoFile ? out : QDir(out).filePath(ThemeNames::fitted(name, extension) + extension);
}

void Outputs::written(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    queued.insert(absolute);
    // The path is also filed under its case-folded form, which is what isQueued looks up for names
    // that differ only in case.
    queuedFolded[absolute.toCaseFolded()].append(absolute);
}

namespace {
// Outputs waiting to be put in place at most. Each flush is a syncfs, which
// also writes out what other programs left unwritten on the file system: few
// of them, but a long run still reports as it goes and a crash leaves no more
// than this many temporary files.
constexpr int batchSize = 4096;
} // namespace

RunWriter::RunWriter(Streams &io, QJsonArray *json, int *status, Outputs *outputs)
    : io(io)
    , json(json)
    , status(status)
    , outputs(outputs)
{
    if (outputs)
        outputs->settle = [this] { flush(); };
}

RunWriter::~RunWriter()
{
    // Destruction flushes, so entries still queued are committed and reported even without an
    // explicit flush().
    flush();
    if (outputs)
        outputs->settle = nullptr;
}

void RunWriter::failed(const QString &file, const QString &message)
{
    // Entry -1 together with a message makes this input a failure, reported at the next flush in
    // its place among the others.
    items.append({file, message, QString(), -1, nullptr});
}

void RunWriter::write(const QString &file, const QString &target, const QByteArray &bytes, bool replace,
                      std::function<void()> done)
{
    QString error;
    QString written;
    // add returns -1 and sets error when it cannot queue the entry. written receives the path the
    // bytes end up at, which differs from target when target is a link.
    const int entry = batch.add(target, bytes, replace, &error, &written);
    added(entry, file, target, error, written, std::move(done));
}

void RunWriter::write(const QString &file, const QString &target, AtomicFile::Prepared &&prepared, bool replace,
                      std::function<void()> done)
{
    QString error;
    QString written;
    const int entry = batch.add(target, std::move(prepared), replace, &error, &written);
    added(entry, file, target, error, written, std::move(done));
}

void RunWriter::added(int entry, const QString &file, const QString &target, const QString &error,
                      const QString &written, std::function<void()> done)
{
    // A refused entry is not reported at once; it is queued as a failure, so the output stays in
    // input order.
    if (entry < 0) {
        failed(file, QStringLiteral("%1 cannot be written: %2").arg(target, error));
        return;
    }
    if (outputs) {
        outputs->written(target);
        if (written != target)
            outputs->written(written); // a link's file
    }
    items.append({file, QString(), target, entry, std::move(done)});
    // Reaching batchSize pending entries commits early, so a long run reports as it goes.
    if (batch.pending() >= batchSize)
        flush();
}

void RunWriter::say(std::function<void()> done)
{
    // An item with no file, message or entry only runs done at the next flush, keeping its place
    // in the order.
    items.append({QString(), QString(), QString(), -1, std::move(done)});
}

void RunWriter::flush()
{
    // The errors are looked up by each item's entry index; an empty text means that entry was put
    // in place.
    const QStringList errors = batch.commit();
    // items is moved out and cleared before the callbacks run, so anything a done callback queues
    // waits for the next flush instead of changing the list being walked.
    const QList<Item> now = std::move(items);
    items.clear();
    for (const Item &item : now) {
        // value() gives an empty string for an index past the end of the list, which counts as
        // success.
        if (item.entry >= 0 && !errors.value(item.entry).isEmpty()) {
            reportFailure(item.file, QStringLiteral("%1 cannot be written: %2").arg(item.target, errors.at(item.entry)),
                          json, io, status);
            continue;
        }
        if (!item.message.isEmpty()) {
            reportFailure(item.file, item.message, json, io, status);
            continue;
        }
        item.done();
    }
}

} // namespace Cli
