/*
 * Turns RTF, or plain text, into the HTML that Qt's rich text takes. Input without the RTF opening
 * goes to a line-by-line converter; the rest goes through a reader that handles one token at a
 * time, each step returning where the next begins. Braces save and restore the group state
 * (format, skip flag, fallback length). Characters, however they were spelled, pass through one
 * path that drops skipped text, pairs surrogates and opens the paragraph and format tags only once
 * there is something to write, so the tags stay balanced even when the input stops midway.
 */
#include "RtfText.h"

#include "platform/core/Windows1252.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView rtfEmptyParagraph
    = u"<p style=\"-qt-paragraph-type:empty; margin:0px; white-space:pre-wrap;\"><br /></p>";
constexpr char16_t rtfReplacement = 0xFFFD;

// Destinations whose text is not part of the note.
constexpr auto rtfSkippedDestinations = std::to_array<QStringView>({
    u"fonttbl",
    u"colortbl",
    u"stylesheet",
    u"info",
    u"pict",
    u"object",
    u"objdata",
    u"header",
    u"headerl",
    u"headerr",
    u"headerf",
    u"footer",
    u"footerl",
    u"footerr",
    u"footerf",
    u"footnote",
    u"annotation",
    u"listtable",
    u"listoverridetable",
    u"revtbl",
    u"rsidtbl",
    u"filetbl",
    u"xmlnstbl",
    u"themedata",
    u"colorschememapping",
    u"datastore",
    u"latentstyles",
    u"generator",
    u"bkmkstart",
    u"bkmkend",
    u"fldinst",
    u"pn",
    u"nonshppict",
    u"shp",
    u"shpinst",
    u"template",
    u"userprops",
});

// A control word that stands for one character. A cell ends in a tab and \row ends the paragraph,
// so a table row comes out as one line of tab-separated cells.
struct RtfCharWord
{
    QStringView name;
    char16_t character;
};
constexpr auto rtfCharacterWords = std::to_array<RtfCharWord>({
    { u"tab", u'\t' },
    { u"cell", u'\t' },
    { u"emdash", 0x2014 },
    { u"endash", 0x2013 },
    { u"bullet", 0x2022 },
    { u"lquote", 0x2018 },
    { u"rquote", 0x2019 },
    { u"ldblquote", 0x201C },
    { u"rdblquote", 0x201D },
    { u"enspace", 0x2002 },
    { u"emspace", 0x2003 },
});

bool rtfIsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Gives -1 for anything but a hex digit, which symbol() uses to reject a broken \'hh.
int rtfHexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Works on one UTF-16 unit. Surrogates fall through to the default case unchanged, so the two
// halves of a pair must arrive one right after the other.
void rtfAppendEscaped(QString &html, char16_t c)
{
    switch (c) {
    case u'&':
        html += u"&amp;";
        break;
    case u'<':
        html += u"&lt;";
        break;
    case u'>':
        html += u"&gt;";
        break;
    case u'"':
        html += u"&quot;";
        break;
    default:
        html += QChar(c);
    }
}

// The equality operator is what write() uses to decide whether the open run can go on.
struct RtfFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const RtfFormat &) const = default;
};

// What an opening brace saves and a closing one brings back. A nested group starts as a copy of
// its parent, so the skip flag reaches everything inside a left-out destination.
struct RtfGroup
{
    RtfFormat format;
    bool skip = false; // a destination whose text is left out
    int fallbackLength = 1; // \ucN: characters standing in for each \uN
};

// One pass over the text: groups, control words and characters; the HTML
// is written as it goes, a run of text per change of format.
class RtfReader
{
public:
    // A negative length limit reads nothing, and a depth below 1 is raised to 1 so that the
    // document's own group can always open.
    RtfReader(QStringView text, const RtfText::Limits &limits)
        : m_text(text.left(std::max<qsizetype>(limits.maxLength, 0)))
        , m_maxDepth(std::max(limits.maxDepth, 1))
    {
    }

    QString read()
    {
        m_html = u"<html><body>"_s;
        qsizetype pos = m_text.indexOf(u'{');
        while (pos >= 0 && pos < m_text.size() && !m_done)
            pos = step(pos);
        // Without keepEmpty, a document that ends in \par gets no extra blank paragraph. This call
        // also closes the tags left open when the text is cut off by the length limit or lacks its
        // last brace.
        endParagraph(false);
        m_html += u"</body></html>";
        return m_html;
    }

private:
    bool skipping() const { return m_overflow > 0 || m_group.skip; }

    // Reads one token at pos; answers where the next one starts.
    qsizetype step(qsizetype pos)
    {
        const QChar c = m_text[pos];
        if (c == u'{') {
            openGroup();
            return pos + 1;
        }
        if (c == u'}') {
            closeGroup();
            return pos + 1;
        }
        if (c == u'\\')
            return control(pos + 1);
        // Raw line ends in RTF source only wrap the file; breaks in the note come from control
        // words or an escaped line end.
        if (c != u'\r' && c != u'\n')
            character(c.unicode());
        return pos + 1;
    }

    void openGroup()
    {
        // A fallback does not reach across a brace, so whatever is still to be dropped is
        // forgotten here and in closeGroup().
        m_fallbackLeft = 0;
        // Past the limit only a counter grows, not the stack. With maxDepth 100, the 101st open
        // brace makes m_overflow 1, and its closing brace takes it back to 0 without touching the
        // saved groups.
        if (m_overflow > 0 || qsizetype(m_stack.size()) >= m_maxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_group);
    }

    void closeGroup()
    {
        m_fallbackLeft = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty())
            return;
        // The HTML run stays open here; the next character written compares formats and closes it
        // if the restored one differs.
        m_group = m_stack.back();
        m_stack.pop_back();
        m_done = m_stack.empty(); // the document's group closed
    }

    // After a backslash: a control symbol, \'hh, or a control word with its
    // optional number and the one blank that ends it.
    qsizetype control(qsizetype pos)
    {
        // A lone backslash at the very end of the text: nothing is left to read.
        if (pos >= m_text.size())
            return pos;
        const QChar c = m_text[pos];
        if (!rtfIsLetter(c))
            return symbol(pos);

        const qsizetype nameStart = pos;
        while (pos < m_text.size() && rtfIsLetter(m_text[pos]))
            ++pos;
        const QStringView name = m_text.sliced(nameStart, pos - nameStart);
        bool hasNumber = false;
        bool negative = false;
        long long number = 0;
        if (pos < m_text.size() && m_text[pos] == u'-' && pos + 1 < m_text.size() && m_text[pos + 1].isDigit()) {
            negative = true;
            ++pos;
        }
        while (pos < m_text.size() && m_text[pos] >= u'0' && m_text[pos] <= u'9') {
            hasNumber = true;
            // The cap keeps endless digits from overflowing: the product never passes 100,000,009,
            // and the result fits an int.
            number = std::min(number * 10 + (m_text[pos].unicode() - u'0'), 10'000'000LL);
            ++pos;
        }
        // One blank belongs to the control word; a second one is text.
        if (pos < m_text.size() && m_text[pos] == u' ')
            ++pos;
        const int value = int(negative ? -number : number);
        // Comes before the overflow and fallback checks because the raw bytes may contain braces
        // or backslashes, which would upset the group count if read as tokens. The jump is held to
        // the end of the text.
        if (name == u"bin") // raw bytes follow, whatever they hold
            return std::min(pos + std::max(value, 0), m_text.size());
        if (m_overflow > 0)
            return pos;
        // A whole control word counts as one fallback character, and its effect is dropped with
        // it.
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return pos;
        }
        word(name, hasNumber, value);
        return pos;
    }

    qsizetype symbol(qsizetype pos)
    {
        const QChar c = m_text[pos];
        // For example, \'e9 gives 14 * 16 + 9 = 233. When either digit is missing or wrong, only
        // the apostrophe is consumed and what follows is read as ordinary text.
        if (c == u'\'') {
            const int high = pos + 1 < m_text.size() ? rtfHexDigit(m_text[pos + 1]) : -1;
            const int low = pos + 2 < m_text.size() ? rtfHexDigit(m_text[pos + 2]) : -1;
            if (high < 0 || low < 0)
                return pos + 1;
            character(Windows1252::toChar(static_cast<unsigned char>(high * 16 + low)).unicode());
            return pos + 3;
        }
        // The symbol is still consumed in a dropped group, so an escaped brace there is not
        // counted as a group.
        if (m_overflow > 0)
            return pos + 1;
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return pos + 1;
        }
        switch (c.unicode()) {
        case u'\\':
        case u'{':
        case u'}':
            text(c.unicode());
            break;
        case u'~':
            text(0x00A0);
            break;
        case u'_':
            text(0x2011);
            break;
        // Marks a destination that readers may ignore; the rest of this group is left out,
        // whatever word follows.
        case u'*':
            m_group.skip = true;
            break;
        // An escaped CR LF makes one paragraph: the CR ends it here and step() passes over the LF.
        case u'\r':
        case u'\n':
            paragraph();
            break;
        default: // \- and the rest: nothing to show
            break;
        }
        return pos + 1;
    }

    void word(QStringView name, bool hasNumber, int value)
    {
        // A bare word or a nonzero number switches the format on, zero switches it off: \b and \b1
        // are bold, \b0 is not.
        const bool on = !hasNumber || value != 0;
        if (name == u"par" || name == u"row")
            paragraph();
        else if (name == u"line")
            lineBreak();
        else if (name == u"b")
            m_group.format.bold = on;
        else if (name == u"i")
            m_group.format.italic = on;
        else if (name == u"ul" || name == u"uld" || name == u"uldb" || name == u"ulw" || name == u"ulth"
                 || name == u"uldash" || name == u"ulwave")
            m_group.format.underline = on;
        else if (name == u"ulnone")
            m_group.format.underline = false;
        else if (name == u"plain")
            m_group.format = {};
        else if (name == u"uc")
            m_group.fallbackLength = std::max(value, 0);
        else if (name == u"u")
            unicode(value);
        else if (std::find(rtfSkippedDestinations.begin(), rtfSkippedDestinations.end(), name)
                 != rtfSkippedDestinations.end())
            m_group.skip = true;
        else {
            const auto known = std::find_if(rtfCharacterWords.begin(), rtfCharacterWords.end(),
                                            [name](const RtfCharWord &entry) { return entry.name == name; });
            // A word found in neither table is ignored, while the text after it is kept.
            if (known != rtfCharacterWords.end())
                text(known->character);
        }
    }

    // \uN: a UTF-16 unit, written signed past 32767.
    void unicode(int value)
    {
        // For example, -3913 becomes 65536 - 3913 = 61623. Numbers that fit no UTF-16 unit turn
        // into the replacement character.
        if (value < -0x8000 || value > 0xFFFF)
            text(rtfReplacement);
        else
            text(char16_t(value < 0 ? value + 0x10000 : value));
        m_fallbackLeft = m_group.fallbackLength;
    }

    // A character of the text (typed or \'hh): a fallback one is dropped.
    void character(char16_t c)
    {
        if (m_fallbackLeft > 0) {
            --m_fallbackLeft;
            return;
        }
        text(c);
    }

    void text(char16_t c)
    {
        if (skipping())
            return;
        // The first half of a pair is held back until the next character shows whether it is
        // complete. A second high half means the first was alone, so that one is replaced.
        if (QChar::isHighSurrogate(c)) {
            flushSurrogate();
            m_highSurrogate = c;
            return;
        }
        if (QChar::isLowSurrogate(c)) {
            if (m_highSurrogate == 0) {
                write(rtfReplacement);
                return;
            }
            // Both halves are written under the current format, so no tag can fall between them
            // even if the format changed after the first.
            write(m_highSurrogate);
            m_highSurrogate = 0;
            write(c);
            return;
        }
        flushSurrogate();
        // Other control characters have no place in the HTML and are dropped; only the tab is
        // kept.
        if (c < 0x20 && c != u'\t')
            return;
        write(c);
    }

    // Call before writing anything that cannot complete the pair; a lone high half then appears as
    // the replacement character in its proper place.
    void flushSurrogate()
    {
        if (m_highSurrogate != 0) {
            m_highSurrogate = 0;
            write(rtfReplacement);
        }
    }

    void write(char16_t c)
    {
        openParagraph();
        // Tags are written only when a character needs them, so format words with no text between
        // them leave no empty elements.
        if (!m_runOpen || m_runFormat != m_group.format) {
            closeRun();
            m_runFormat = m_group.format;
            m_runOpen = true;
            if (m_runFormat.bold)
                m_html += u"<b>";
            if (m_runFormat.italic)
                m_html += u"<i>";
            if (m_runFormat.underline)
                m_html += u"<u>";
        }
        rtfAppendEscaped(m_html, c);
    }

    void lineBreak()
    {
        if (skipping())
            return;
        flushSurrogate();
        openParagraph();
        // Keeps the break outside the format tags; the next character opens a new run.
        closeRun();
        m_html += u"<br />";
    }

    void paragraph()
    {
        if (!skipping())
            endParagraph(true);
    }

    void openParagraph()
    {
        if (!m_paragraphOpen) {
            m_html += RtfText::paragraphStart;
            m_paragraphOpen = true;
        }
    }

    void closeRun()
    {
        if (!m_runOpen)
            return;
        // Goes by the format the run was opened with, as the group's may have changed since, and
        // closes in the reverse order of write().
        if (m_runFormat.underline)
            m_html += u"</u>";
        if (m_runFormat.italic)
            m_html += u"</i>";
        if (m_runFormat.bold)
            m_html += u"</b>";
        m_runOpen = false;
    }

    // Closes the paragraph; an empty one is written only where asked (\par).
    void endParagraph(bool keepEmpty)
    {
        // Must come before the test below: a replacement character written here may itself open
        // the paragraph.
        flushSurrogate();
        if (m_paragraphOpen) {
            closeRun();
            m_html += u"</p>";
            m_paragraphOpen = false;
        } else if (keepEmpty) {
            m_html += rtfEmptyParagraph;
        }
    }

    // A view, not a copy: the caller's text must outlive the reader.
    QStringView m_text;
    int m_maxDepth;
    std::vector<RtfGroup> m_stack;
    RtfGroup m_group;
    int m_overflow = 0; // groups open past maxDepth
    int m_fallbackLeft = 0;
    char16_t m_highSurrogate = 0;
    bool m_done = false;
    QString m_html;
    bool m_paragraphOpen = false;
    bool m_runOpen = false;
    RtfFormat m_runFormat;
};

QString rtfPlainToHtml(QStringView text)
{
    QString html = u"<html><body>"_s;
    qsizetype start = 0;
    // The bound includes the text's size, so the piece after the last line break is visited too;
    // when that piece is empty it adds nothing. "a\n" gives one paragraph, "a\n\nb" gives three.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        if (line.isEmpty()) {
            if (end < text.size()) // no paragraph for the text's last line break
                html += rtfEmptyParagraph;
        } else {
            html += RtfText::paragraphStart;
            for (const QChar c : line)
                if (c.unicode() >= 0x20 || c == u'\t')
                    rtfAppendEscaped(html, c.unicode());
            html += u"</p>";
        }
        // Steps over the CR of a CR LF pair so that the two count as one break.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    html += u"</body></html>";
    return html;
}

} // namespace

bool RtfText::isRtf(QStringView text)
{
    return text.trimmed().startsWith(u"{\\rtf");
}

QString RtfText::toHtml(QStringView text, const Limits &limits)
{
    // The length limit is applied here for plain text; the reader applies it for RTF.
    if (!isRtf(text))
        return rtfPlainToHtml(text.left(std::max<qsizetype>(limits.maxLength, 0)));
    return RtfReader(text, limits).read();
}
