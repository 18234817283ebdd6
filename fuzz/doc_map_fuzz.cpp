// A document's data map written as JSON reads back through QJsonDocument as the same object: every text
// exactly, every list of maps in order, every null as null.
#include "docs/doc_map.h"
#include "fuzz_check.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds a map from the input: each byte below 3 chooses the next field's kind (text, list, null) and the
// texts between them are the keys and values; lists nest up to three deep.
class MapReader {
public:
    explicit MapReader(QString input)
        : m_input(std::move(input)) {}

    DocMap map(int depth) {
        DocMap out;
        while (m_pos < m_input.size() && out.size() < 16) {
            const char16_t kind = m_input.at(m_pos++).unicode();
            if (kind == 3) {
                break;
            }
            // Keys are unique within one map, as every document map's are.
            const QString key = token() + QLatin1Char('#') + QString::number(out.size());
            if (kind == 1 && depth < 3) {
                std::vector<DocMap> list;
                while (m_pos < m_input.size() && m_input.at(m_pos) == QChar(4) && list.size() < 4) {
                    ++m_pos;
                    list.push_back(map(depth + 1));
                }
                out.push_back({key, std::move(list)});
            } else if (kind == 2) {
                out.push_back({key, std::monostate{}});
            } else {
                out.push_back({key, token()});
            }
        }
        return out;
    }

private:
    // The text up to the next control character below 5.
    QString token() {
        const qsizetype start = m_pos;
        while (m_pos < m_input.size() && m_input.at(m_pos).unicode() >= 5) {
            ++m_pos;
        }
        return m_input.mid(start, m_pos - start);
    }

    QString m_input;
    qsizetype m_pos = 0;
};

bool same(const DocMap& map, const QJsonObject& object) {
    if (object.size() != static_cast<qsizetype>(map.size())) {
        return false;
    }
    // The members as parsed, read in order: QJsonObject's lookup by key misses keys with characters beyond
    // U+FFFF in Qt 6.4 (its sort and its search compare differently), although the parsed object holds them.
    QHash<QString, QJsonValue> members;
    for (auto it = object.begin(); it != object.end(); ++it) {
        members.insert(it.key(), it.value());
    }
    for (const DocField& field : map) {
        const auto member = members.constFind(field.key);
        if (member == members.cend()) {
            return false;
        }
        const QJsonValue& value = *member;
        if (const auto* text = std::get_if<QString>(&field.value)) {
            if (!value.isString() || value.toString() != *text) {
                return false;
            }
        } else if (const auto* list = std::get_if<std::vector<DocMap>>(&field.value)) {
            const QJsonArray array = value.toArray();
            if (!value.isArray() || array.size() != static_cast<qsizetype>(list->size())) {
                return false;
            }
            for (size_t i = 0; i < list->size(); ++i) {
                if (!array.at(static_cast<qsizetype>(i)).isObject() ||
                    !same((*list)[i], array.at(static_cast<qsizetype>(i)).toObject())) {
                    return false;
                }
            }
        } else if (!value.isNull()) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapReader reader(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const DocMap map = reader.map(0);
    const QByteArray json = DocMapExt::toJson(map);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    fuzzCheck(error.error == QJsonParseError::NoError && document.isObject(), "the JSON parses as an object",
              QString::fromUtf8(json));
    fuzzCheck(same(map, document.object()), "the object holds the map", QString::fromUtf8(json));
    return 0;
}
