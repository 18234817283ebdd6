/*
 * Takes the request from a kind's data list and asks the data facade for its aggregate. A missing
 * request and a failed query are both logged and become an error state.
 */
#include "state/agg_noti.h"

#include "state/api_noti.h"
#include "state/company_noti.h"
#include "state/ent_list_notifier.h"
#include "state/kind_dispatch.h"
#include "state/req_noti.h"

using namespace Qt::StringLiterals;

AsyncState<std::optional<Aggregate>> AggNoti::build(Ref& ref) {
    using Async = AsyncState<std::optional<Aggregate>>;
    ref.watch(companyScopeProv);
    ref.watch(reqDataProv(arg()));
    std::optional<ListReq> req;
    // The kind is a run-time value but dataListProv needs a record type, so visitKind supplies T
    // and the lambda copies the request out.
    visitKind(arg(), [&]<typename T>(std::type_identity<T>) { req = ref.notifier(dataListProv<T>).req(); });
    if (!req) {
        const QString message = u"aggProv()"_s;
        logger().error(message + u" for "_s + enumText(arg()));
        return Async::error(message);
    }
    const Res<Aggregate> agg = apiOf(ref).getAggregate(*req, arg());
    if (agg.isErr()) {
        logger().error(*agg.error());
        return Async::error(*agg.error());
    }
    return Async::data(agg.value());
}
