#pragma once

#include "model/base_model.h"

#include <QDateTime>
#include <QString>
#include <concepts>
#include <optional>
#include <vector>

/*
 * EntityModel: the shared "entities" row (id, created, kind, name, note) that every entity record extends,
 * and a record of its own (a generic entity, kind `entity`). FileModel lives here too, because an entity
 * holds its files and a file names its entity.
 *
 * The uniform surface of every entity record T (ProductModel, InvoiceModel, ...), written once generically by
 * the layers above (see the EntityRecord concept below):
 * - T::entityKind: the record's fixed kind; a default-built T is the empty record of that kind, and
 *   rec.kind() returns it, except for the unlinked marker of a reference (markUnlinked).
 * - rec.id, rec.created, rec.name, rec.note, rec.files: the shared fields, all optional.
 * - static T fromMap(const Row&, const Prefix& prefix = {}): the reader. The id and the kind's own columns
 *   under `prefix`; created, name and note under `prefix` or else the kind's own prefix (they always come
 *   from a joined "entities" row); "has_files" without prefix.
 * - ColMap toMap() const: the column map of the kind's own table, keys in column order.
 * - ColMap toEntityMap(bool insert) const: the map of the shared "entities" row (kind only when inserting).
 * - EntityModel toEnt() const: the plain entity part (no files).
 * - T merge(const T& edit) const: the stored record (the receiver) combined with an edit.
 * - T strip() const: the list-row form of a record returned from a save.
 * - rec == other and qHash(rec): by id only.
 * - rec.toText(): "id: 3, name: A, kind: EntityKind.product" for log lines.
 * Records that refer to others also offer static reference writers (writeRef) that put the foreign-key
 * columns of an optional record into the referring record's map.
 */

struct FileModel;

struct EntityModel : BaseModel {
    static constexpr EntityKind entityKind = EntityKind::entity;

    std::optional<QDateTime> created;
    std::optional<QString> name;
    // In list rows a single blank " " only marks that a note exists.
    std::optional<QString> note;
    // In list rows only a marker: an empty list when the row has files, absent otherwise.
    std::optional<std::vector<FileModel>> files;

    // Defined where FileModel is complete: building the file list inline would need it here.
    EntityModel();
    explicit EntityModel(EntityKind kind);

    EntityKind kind() const { return m_kind; }

    // Turns the record into the unlinked marker a reference field stores when its record is removed: id 0
    // (read as no link by the writers) and the generic kind `entity`, whatever the record's type. Its other
    // fields stay as they are.
    void markUnlinked();

    // A generic entity: every column, "kind" included, under `prefix` or else "enti".
    static EntityModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);

    // The shared row: "id" (0 as NULL), "created", "kind" (only when inserting: it never changes), "name",
    // "note".
    ColMap toEntityMap(bool insert) const;

    EntityModel toEnt() const;

    // A note that is present and not empty becomes " "; a present file list becomes empty.
    EntityModel strip() const;

    // "id: {id}, name: {name}, kind: {kind}".
    QString toText() const;

protected:
    // Reads id and the shared columns by the entity-record prefix rule.
    void readEntity(const Row& row, const Prefix& prefix);
    // The general merge rule for the shared fields: id the stored one's when set, created through emptyOr,
    // name, note and files the edit's when set.
    void mergeEntity(const EntityModel& stored, const EntityModel& edit);
    void stripEntity();

private:
    EntityKind m_kind;
};

// A file attached to an entity, or a code image. Table "files".
struct FileModel final : BaseModel {
    // Absent for plain attachments (stored NULL), code for codes.
    std::optional<FileKind> kind;
    // The stored file name inside the company's files folder (column "src").
    std::optional<QString> path;
    // The owner (column "entity_id").
    std::optional<EntityModel> entity;

    // "id", "kind", "src" under `prefix` (the file repository reads them without); the owner from "enti".
    static FileModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "kind", "src", "entity_id" (the owner's id); the id is never written.
    ColMap toMap() const;
    // kind and path edit-first, the owner by EntityNullExt::merge; the result has no id.
    FileModel merge(const FileModel& edit) const;
};

namespace EntityNullExt {
// Without an edit the stored entity; otherwise an entity of the edit's kind whose fields are the edit's where
// set, else the stored one's.
std::optional<EntityModel> merge(const std::optional<EntityModel>& stored,
                                 const std::optional<EntityModel>& edit);
} // namespace EntityNullExt

namespace EntityModelExt {
// True when the note is the list marker " ".
bool hasNote(const EntityModel& entity);
} // namespace EntityModelExt

// What generic per-kind code may rely on.
template <typename T>
concept EntityRecord = std::derived_from<T, EntityModel> && requires(const T& rec, const Row& row) {
    { T::entityKind } -> std::convertible_to<EntityKind>;
    { T::fromMap(row) } -> std::same_as<T>;
    { T::fromMap(row, Prefix()) } -> std::same_as<T>;
    { rec.toMap() } -> std::same_as<ColMap>;
    { rec.toEntityMap(true) } -> std::same_as<ColMap>;
    { rec.merge(rec) } -> std::same_as<T>;
    { rec.strip() } -> std::same_as<T>;
};
