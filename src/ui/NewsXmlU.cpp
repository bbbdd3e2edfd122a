#include "NewsXmlU.h"

#include <algorithm>

#include <QByteArray>
#include <QXmlStreamReader>

namespace corvina::ui {

bool CollectXmlTexts(const std::string& xml, std::vector<std::string>& items) {
    items.clear();
    QXmlStreamReader reader(
        QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size())));
    // The reader may hand one run over in several pieces (CDATA, references): they are
    // joined until the next tag.
    QString run;
    const auto flush = [&] {
        // XML's own white space only: a news of other blanks is still news.
        const bool blank = std::all_of(run.cbegin(), run.cend(), [](QChar c) {
            return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
        });
        if (!blank) items.push_back(run.toStdString());
        run.clear();
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            run += reader.text();
            break;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            flush();
            break;
        default: // comments and processing instructions split nothing
            break;
        }
    }
    flush();
    return !reader.hasError();
}

} // namespace corvina::ui
