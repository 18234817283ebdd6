#pragma once

#include "ui/forms/base_form.h"

// The fields people and addresses share: who they belong to ("relation") and their text ("info").
namespace RelationFlds {
QWidget* relation(Store& store, const FormKeyPtr& key, const std::optional<RelationModel>& initial,
                  FldOpts<RelationModel>::OnChanged onChanged);
QWidget* info(Store& store, const FormKeyPtr& key, const std::optional<QString>& initial,
              FldOpts<QString>::OnChanged onChanged);
} // namespace RelationFlds

/*
 * The form of a person or an address: the relation (own, or another's with the vendor linked) and "Info", a
 * long text of up to 5000 characters. Writes the relation record and the info.
 */
template <typename T>
class RelationForm final : public EntityForm<T> {
public:
    explicit RelationForm(Store& store, QWidget* parent = nullptr)
        : EntityForm<T>(store, EntityFormOpts{}, parent) {
        this->start();
    }

    static BodyPtr body() {
        return std::make_shared<FormBody>([](Store& store) { return new RelationForm(store); });
    }

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<T>& state) override {
        return {RelationFlds::relation(this->store(), this->key(), state.initial.relation,
                                       [this](const std::optional<RelationModel>& relation) {
                                           this->write([&](T& result) { result.relation = relation; });
                                       }),
                RelationFlds::info(this->store(), this->key(), state.initial.info,
                                   [this](const std::optional<QString>& info) {
                                       this->write([&](T& result) { result.info = info; });
                                   })};
    }
};

using PersonForm = RelationForm<PersonModel>;
using AddressForm = RelationForm<AddressModel>;
