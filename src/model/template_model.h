#pragma once

#include "model/enums.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

/*
 * A document template held as a file in the company's templates folder, not in the database. Its id is the
 * position of its document kind, so it has no id field of its own.
 */
struct TemplateModel final {
    DocKind kind = DocKind::none;
    std::optional<QString> content;

    qint64 id() const { return enumPos(kind); }

    // The stored kind; the stored content when present, else the edit's.
    TemplateModel merge(const TemplateModel& edit) const {
        return TemplateModel{kind, content ? content : edit.content};
    }

    friend bool operator==(const TemplateModel& a, const TemplateModel& b) { return a.id() == b.id(); }
};

inline size_t qHash(const TemplateModel& model, size_t seed = 0) {
    return qHash(model.id(), seed);
}
