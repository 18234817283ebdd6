/*
 * Moves the shared entity fields and file records between database rows, column maps and memory,
 * and combines stored records with edits. Reading turns the has_files flag into an empty file
 * list, which strip reproduces for records already in memory, so both give the same list-row form.
 * The two merges differ in whose id wins: mergeEntity keeps the stored identity, while
 * EntityNullExt::merge lets an edit point a reference elsewhere.
 */
#include "model/entity_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

namespace {

const QString kEnti = u"enti"_s;

} // namespace

EntityModel::EntityModel()
    : m_kind(entityKind) {}

EntityModel::EntityModel(EntityKind kind)
    : m_kind(kind) {}

void EntityModel::markUnlinked() {
    id = 0;
    m_kind = EntityKind::entity;
}

EntityModel EntityModel::fromMap(const Row& row, const Prefix& prefix) {
    // Here the fallback prefix covers the id as well; readEntity passes the caller's prefix on
    // unchanged for the id.
    const Prefix p = prefix.value_or(kEnti);
    EntityModel out(entityKindDb(row, p));
    out.id = intDb(row, u"id"_s, p);
    out.created = timeDb(row, u"created"_s, p);
    out.name = strDb(row, u"name"_s, p);
    out.note = strDb(row, u"note"_s, p);
    if (boolDb(row, u"has_files"_s).value_or(false)) {
        out.files.emplace();
    }
    return out;
}

void EntityModel::readEntity(const Row& row, const Prefix& prefix) {
    // The fallback follows the record's own kind, so a product read without a prefix takes its
    // name under "prod".
    const Prefix entPrefix = prefix.value_or(EntityKindExt::toPrefix(m_kind));
    id = intDb(row, u"id"_s, prefix);
    created = timeDb(row, u"created"_s, entPrefix);
    name = strDb(row, u"name"_s, entPrefix);
    note = strDb(row, u"note"_s, entPrefix);
    if (boolDb(row, u"has_files"_s).value_or(false)) {
        files.emplace();
    } else {
        // Clears a list left from an earlier read, since this method fills an existing record.
        files.reset();
    }
}

ColMap EntityModel::toEntityMap(bool insert) const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    ColPut::date(map, u"created"_s, created);
    if (insert) {
        map.set(u"kind"_s, enumPos(m_kind));
    }
    ColPut::text(map, u"name"_s, name);
    ColPut::text(map, u"note"_s, note);
    return map;
}

EntityModel EntityModel::toEnt() const {
    EntityModel out(m_kind);
    out.id = id;
    out.created = created;
    out.name = name;
    out.note = note;
    return out;
}

EntityModel EntityModel::strip() const {
    EntityModel out = *this;
    out.stripEntity();
    return out;
}

void EntityModel::stripEntity() {
    // An empty note stays empty, so hasNote does not report a note where there is no text.
    if (note && !note->isEmpty()) {
        note = u" "_s;
    }
    if (files) {
        // Empties the list but leaves the optional set; resetting it would say the row has no
        // files.
        files->clear();
    }
}

void EntityModel::mergeEntity(const EntityModel& stored, const EntityModel& edit) {
    // The stored id wins when present, and m_kind is not touched: an edit cannot change which
    // record this is.
    id = stored.id ? stored.id : edit.id;
    created = DateTimeSqlExt::emptyOr(edit.created, stored.created);
    name = Merge::editOr(edit.name, stored.name);
    note = Merge::editOr(edit.note, stored.note);
    files = Merge::editOr(edit.files, stored.files);
}

QString EntityModel::toText() const {
    return BaseModel::toText() + u", name: "_s + name.value_or(u"null"_s) + u", kind: "_s + enumText(m_kind);
}

FileModel FileModel::fromMap(const Row& row, const Prefix& prefix) {
    FileModel out;
    out.id = intDb(row, u"id"_s, prefix);
    out.kind = fileKindDb(row, prefix);
    out.path = strDb(row, u"src"_s, prefix);
    // The owner is set on each read, even if its columns hold nothing, so test the owner's id
    // rather than its presence.
    out.entity = EntityModel::fromMap(row, kEnti);
    return out;
}

ColMap FileModel::toMap() const {
    ColMap map;
    ColPut::enumeration(map, u"kind"_s, kind);
    ColPut::text(map, u"src"_s, path);
    // Without an owner the column is left out of the map altogether, instead of being put there as
    // empty.
    if (entity) {
        ColPut::integer(map, u"entity_id"_s, entity->id);
    }
    return map;
}

FileModel FileModel::merge(const FileModel& edit) const {
    FileModel out;
    out.kind = Merge::editOr(edit.kind, kind);
    out.path = Merge::editOr(edit.path, path);
    out.entity = EntityNullExt::merge(entity, edit.entity);
    return out;
}

namespace EntityNullExt {

std::optional<EntityModel> merge(const std::optional<EntityModel>& stored,
                                 const std::optional<EntityModel>& edit) {
    if (!edit) {
        return stored;
    }
    const EntityModel base = stored.value_or(EntityModel(edit->kind()));
    EntityModel out(edit->kind());
    // The edit's id comes first, so an edit marked unlinked with id 0 replaces a stored id of 3
    // and the link is dropped.
    out.id = Merge::editOr(edit->id, base.id);
    out.created = Merge::editOr(edit->created, base.created);
    out.name = Merge::editOr(edit->name, base.name);
    out.note = Merge::editOr(edit->note, base.note);
    out.files = Merge::editOr(edit->files, base.files);
    return out;
}

} // namespace EntityNullExt

namespace EntityModelExt {

bool hasNote(const EntityModel& entity) {
    return entity.note == u" "_s;
}

} // namespace EntityModelExt
