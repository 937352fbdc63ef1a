// SPDX-License-Identifier: GPL-3.0-or-later
#include "inifile.h"

#include "ansitext.h"

#include <QStringDecoder>

namespace inifile {

namespace {

// The first line of a file this program wrote.
constexpr char kMarker[] = "; Quorlan settings: every value is plain text";

QString decodeLine(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        return ansi::decode(raw);
    return text;
}

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// An odd number of backslashes at the end: the value goes on in the next line.
bool continues(const QByteArray &line)
{
    qsizetype n = 0;
    for (qsizetype i = line.size() - 1; i >= 0 && line[i] == '\\'; --i)
        ++n;
    return n % 2 == 1;
}

QByteArray trimmedEnd(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

Key key(const QString &section, const QString &name)
{
    return section + QLatin1Char('/') + name;
}

QString unescape(QStringView raw)
{
    QString out;
    bool quoted = false;
    qsizetype lastKept = 0; // the length of out up to its last character that blanks do not end
    qsizetype i = 0;
    while (i < raw.size() && (raw[i] == u' ' || raw[i] == u'\t'))
        ++i;
    while (i < raw.size()) {
        const QChar c = raw[i++];
        if (c == u'"') {
            quoted = !quoted;
            lastKept = out.size();
            continue;
        }
        if (!quoted && c == u';')
            break;
        if (c == u'\\') {
            if (i >= raw.size())
                break; // a continuation's backslash
            const QChar e = raw[i++];
            switch (e.unicode()) {
            case 'a': out += QChar(0x07); break;
            case 'b': out += QChar(0x08); break;
            case 'f': out += QChar(0x0C); break;
            case 'n': out += QChar(0x0A); break;
            case 'r': out += QChar(0x0D); break;
            case 't': out += QChar(0x09); break;
            case 'v': out += QChar(0x0B); break;
            case '\n': break; // the line break of a continuation
            case 'x': {
                char16_t v = 0;
                while (i < raw.size() && isHex(raw[i]))
                    v = char16_t(v * 16 + QStringView(raw.mid(i++, 1)).toUShort(nullptr, 16));
                out += QChar(v);
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    char16_t v = char16_t(e.unicode() - '0');
                    while (i < raw.size() && raw[i] >= u'0' && raw[i] <= u'7')
                        v = char16_t(v * 8 + (raw[i++].unicode() - '0'));
                    out += QChar(v);
                } else {
                    out += e; // \\ \" \' \? and any other character stand for themselves
                }
            }
            lastKept = out.size();
            continue;
        }
        if (c == u'\n' || c == u'\r')
            continue; // between the lines of a continued value
        out += c;
        if (quoted || (c != u' ' && c != u'\t'))
            lastKept = out.size();
    }
    out.truncate(lastKept);
    return out;
}

QString escape(const QString &value)
{
    QString out;
    bool quote = false;
    bool afterHex = false; // a \x escape reads on while hex digits follow
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (afterHex && isHex(c)) {
            out += QStringLiteral("\\x%1").arg(int(u), 4, 16, QLatin1Char('0'));
            continue;
        }
        afterHex = false;
        switch (u) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case ';':
        case ',': // earlier versions read an unquoted comma as a list
            quote = true;
            out += c;
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                out += QStringLiteral("\\x%1").arg(int(u), 4, 16, QLatin1Char('0'));
                afterHex = true;
            } else {
                out += c;
            }
        }
    }
    if (!value.isEmpty() && (value.front() == u' ' || value.back() == u' '))
        quote = true;
    return quote ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

bool looksLikeIni(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    bool continued = false;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        const bool cont = continued;
        continued = continues(line);
        if (cont || line.isEmpty() || line.startsWith('[') || line.startsWith(';') || line.startsWith('#')
            || line.contains('='))
            continue;
        return false;
    }
    return true;
}

Document Document::parse(const QByteArray &bytes)
{
    Document doc;
    if (bytes.contains("\r\n"))
        doc.m_eol = "\r\n";
    QList<QByteArray> raw = bytes.split('\n');
    if (!raw.isEmpty() && raw.back().isEmpty())
        raw.removeLast(); // the end of the last line
    QString section;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        Line line;
        line.raw = trimmedEnd(raw[i]);
        if (i == 0 && line.raw == kMarker)
            doc.m_plain = true;
        const QByteArray t = line.raw.trimmed();
        if (t.startsWith('[')) {
            const qsizetype close = t.indexOf(']');
            section = decodeLine(t.mid(1, close < 0 ? -1 : close - 1)).trimmed();
        } else if (!t.startsWith(';') && !t.startsWith('#') && t.contains('=')) {
            // A value line, with the lines it goes on in.
            while (continues(line.raw) && i + 1 < raw.size())
                line.raw += '\n' + trimmedEnd(raw[++i]);
            const qsizetype eq = line.raw.indexOf('=');
            line.name = decodeLine(line.raw.left(eq)).trimmed();
            line.value = unescape(decodeLine(line.raw.mid(eq + 1)));
        }
        line.section = section;
        doc.m_lines.append(line);
    }
    if (!doc.m_plain)
        for (Line &line : doc.m_lines)
            if (!line.name.isEmpty() && line.value.startsWith(QLatin1String("@@"))) {
                line.value.remove(0, 1);
                line.escaped = true;
            }
    return doc;
}

QByteArray Document::bytes() const
{
    QByteArray out;
    for (const Line &line : m_lines)
        out += line.raw + m_eol;
    return out;
}

QMap<Key, QString> Document::values() const
{
    QMap<Key, QString> out;
    for (const Line &line : m_lines)
        if (!line.name.isEmpty())
            out.insert(key(line.section, line.name), line.value); // the last one counts
    return out;
}

qsizetype Document::find(const QString &section, const QString &name) const
{
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i)
        if (m_lines[i].section == section && m_lines[i].name == name)
            return i;
    return -1;
}

void Document::markPlain()
{
    if (m_plain)
        return;
    m_plain = true;
    // An earlier version's "@@": the line is written again in plain form.
    for (Line &line : m_lines)
        if (line.escaped) {
            line.raw = line.name.toUtf8() + '=' + escape(line.value).toUtf8();
            line.escaped = false;
        }
    m_lines.prepend(Line{QByteArray(kMarker), {}, {}, {}, false});
}

void Document::set(const QString &section, const QString &name, const QString &value)
{
    markPlain();
    const QByteArray raw = name.toUtf8() + '=' + escape(value).toUtf8();
    if (const qsizetype at = find(section, name); at >= 0) {
        m_lines[at].raw = raw;
        m_lines[at].value = value;
        m_lines[at].escaped = false;
        return;
    }
    // At the end of the section: after its last line that is not blank.
    qsizetype last = -1;
    bool found = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines[i];
        const bool header = line.raw.trimmed().startsWith('[');
        if (header && line.section == section)
            found = true;
        if (line.section == section && found && !line.raw.trimmed().isEmpty())
            last = i;
    }
    if (!found) {
        if (!m_lines.isEmpty() && !m_lines.back().raw.trimmed().isEmpty() && m_lines.size() > 1)
            m_lines.append(Line{QByteArray(), m_lines.back().section, {}, {}, false});
        m_lines.append(Line{'[' + section.toUtf8() + ']', section, {}, {}, false});
        last = m_lines.size() - 1;
    }
    m_lines.insert(last + 1, Line{raw, section, name, value, false});
}

} // namespace inifile
