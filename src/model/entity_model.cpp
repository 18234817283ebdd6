#include "model/entity_model.h"

using namespace SqlMapExt;

namespace {

const QString kEnti = QStringLiteral("enti");

} // namespace

EntityModel EntityModel::fromMap(const Row& row, const Prefix& prefix) {
    const Prefix p = prefix.value_or(kEnti);
    EntityModel out(entityKindDb(row, p));
    out.id = intDb(row, QStringLiteral("id"), p);
    out.created = timeDb(row, QStringLiteral("created"), p);
    out.name = strDb(row, QStringLiteral("name"), p);
    out.note = strDb(row, QStringLiteral("note"), p);
    if (boolDb(row, QStringLiteral("has_files")).value_or(false)) {
        out.files.emplace();
    }
    return out;
}

void EntityModel::readEntity(const Row& row, const Prefix& prefix) {
    const Prefix entPrefix = prefix.value_or(EntityKindExt::toPrefix(m_kind));
    id = intDb(row, QStringLiteral("id"), prefix);
    created = timeDb(row, QStringLiteral("created"), entPrefix);
    name = strDb(row, QStringLiteral("name"), entPrefix);
    note = strDb(row, QStringLiteral("note"), entPrefix);
    if (boolDb(row, QStringLiteral("has_files")).value_or(false)) {
        files.emplace();
    } else {
        files.reset();
    }
}

ColMap EntityModel::toEntityMap(bool insert) const {
    ColMap map;
    ColPut::integer(map, QStringLiteral("id"), id);
    ColPut::date(map, QStringLiteral("created"), created);
    if (insert) {
        map.set(QStringLiteral("kind"), enumPos(m_kind));
    }
    ColPut::text(map, QStringLiteral("name"), name);
    ColPut::text(map, QStringLiteral("note"), note);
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
    if (note && !note->isEmpty()) {
        note = QStringLiteral(" ");
    }
    if (files) {
        files->clear();
    }
}

void EntityModel::mergeEntity(const EntityModel& stored, const EntityModel& edit) {
    id = stored.id ? stored.id : edit.id;
    created = DateTimeSqlExt::emptyOr(edit.created, stored.created);
    name = Merge::editOr(edit.name, stored.name);
    note = Merge::editOr(edit.note, stored.note);
    files = Merge::editOr(edit.files, stored.files);
}

QString EntityModel::toText() const {
    return BaseModel::toText() + QStringLiteral(", name: ") + name.value_or(QStringLiteral("null")) +
           QStringLiteral(", kind: ") + enumText(m_kind);
}

FileModel FileModel::fromMap(const Row& row, const Prefix& prefix) {
    FileModel out;
    out.id = intDb(row, QStringLiteral("id"), prefix);
    out.kind = fileKindDb(row, prefix);
    out.path = strDb(row, QStringLiteral("src"), prefix);
    out.entity = EntityModel::fromMap(row, kEnti);
    return out;
}

ColMap FileModel::toMap() const {
    ColMap map;
    ColPut::enumeration(map, QStringLiteral("kind"), kind);
    ColPut::text(map, QStringLiteral("src"), path);
    if (entity) {
        ColPut::integer(map, QStringLiteral("entity_id"), entity->id);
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
    return entity.note == QStringLiteral(" ");
}

} // namespace EntityModelExt
