/*
 * Makes the two fields that the person and address forms have in common, each with a fixed key,
 * the caller's start value and the caller's callback. They do not depend on the record type, so
 * one copy serves every RelationForm, and the template's header can do without the field headers.
 */
#include "ui/forms/ent_forms/relation_forms.h"

#include "ui/forms/fld_composite.h"

using namespace Qt::StringLiterals;

namespace RelationFlds {

QWidget* relation(Store& store, const FormKeyPtr& key, const std::optional<RelationModel>& initial,
                  FldOpts<RelationModel>::OnChanged onChanged) {
    return new FldRelation(store, key,
                           FldOpts<RelationModel>{
                               .key = u"relation"_s,
                               .initial = initial,
                               .onChanged = std::move(onChanged),
                           });
}

QWidget* info(Store& store, const FormKeyPtr& key, const std::optional<QString>& initial,
              FldOpts<QString>::OnChanged onChanged) {
    // The validator takes an empty text, so Info may be left blank.
    return FldStr::longTxt(store, key,
                           FldOpts<QString>{
                               .key = u"info"_s,
                               .initial = initial,
                               .label = u"Info"_s,
                               .validator = StringValidators::optionalLong,
                               .onChanged = std::move(onChanged),
                           });
}

} // namespace RelationFlds
