/*
 * Fills references to products that become known only after the reference was read. A slot is
 * registered under a GUID with addProductReference, as a pointer or as a list with an index, and
 * waits until one of the resolve calls brings a product with that GUID. hasPendingReferences then
 * tells whether a slot is still waiting. MemorySerializer serves as the reader, so the tests work
 * on these calls without a document.
 */
#include "Core/Serialization/CRootSerializer.h"

#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Tests/Support/MemorySerializer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zelkcore;
using quillotest::MemorySerializer;

IfcGloballyUniqueId guidOf(const CProduct& product) { return IfcGloballyUniqueId(product.getGUID()); }

CObjPointer<CProduct> newFurniture() { return CObjPointer<CProduct>(new CFurniture(nullptr, true)); }

TEST(CRootSerializerReferences, listSlotsAreFoundByIndexAfterTheListGrew) {
    MemorySerializer reader(CRootSerializer::SM_Reader);
    CObjPointer<CProduct> owner = newFurniture();
    CObjPointer<CProduct> target = newFurniture();
    std::vector<CObjPointer<CProduct>> list(1);
    reader.addProductReference(guidOf(*target), list, 0, owner.get());
    // Registering the same slot again with the same GUID keeps one entry.
    reader.addProductReference(guidOf(*target), list, 0, owner.get());
    // Growing from 1 to 1000 elements can move the list in memory. The address of element 0 taken
    // at registration would then dangle, so the slot has to be looked up by index.
    list.resize(1000);
    std::vector<CObjPointer<CProduct>> products{target};
    reader.resolveReferences2Products(products, true);
    EXPECT_EQ(list[0].get(), target.get());
    EXPECT_FALSE(reader.hasPendingReferences());
}

TEST(CRootSerializerReferences, twoSlotsWaitingForOneGuidAreBothFilled) {
    MemorySerializer reader(CRootSerializer::SM_Reader);
    CObjPointer<CProduct> target = newFurniture();
    CObjPointer<CProduct> first, second;
    reader.addProductReference(guidOf(*target), &first, nullptr);
    reader.addProductReference(guidOf(*target), &second, nullptr);
    // One call with one product has to fill both slots; keeping a single slot per GUID would lose
    // the first or the second.
    reader.resolveReferences2Product(target);
    EXPECT_EQ(first.get(), target.get());
    EXPECT_EQ(second.get(), target.get());
    EXPECT_FALSE(reader.hasPendingReferences());
}

TEST(CRootSerializerReferences, referencesToOldGuidsReachObjectsReadWithNewOnes) {
    MemorySerializer reader(CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
    CObjPointer<CProduct> target = newFurniture();
    const IfcGloballyUniqueId old(_GUID{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}});
    CObjPointer<CProduct> before, after;
    reader.addProductReference(old, &before, nullptr);
    // One slot was registered under the old GUID before the replacement was known, the other comes
    // after it. Both have to end at the object that carries the new GUID.
    reader.addReplacedGUID(old, guidOf(*target));
    reader.addProductReference(old, &after, nullptr);
    std::vector<CObjPointer<CProduct>> products{target};
    reader.resolveReferences2Products(products, false);
    EXPECT_EQ(before.get(), target.get());
    EXPECT_EQ(after.get(), target.get());
    // The pass gives the new-GUID bit back for what is read after it.
    EXPECT_TRUE(reader.getMode() & CRootSerializer::SM_NewGuidsOnReading);
}

TEST(CRootSerializerReferences, aThrownAwayProductAndWhatItHoldsLeaveNoSlotBehind) {
    MemorySerializer reader(CRootSerializer::SM_Reader);
    CObjPointer<CGroup> group(new CGroup(nullptr, true));
    CObjPointer<CFurniture> member(new CFurniture(group.get(), true));
    group->addProduct(member.get());
    CObjPointer<CProduct> target = newFurniture();
    CObjPointer<CProduct> kept;
    std::vector<CObjPointer<CProduct>> slots(2);
    // The last argument names the product that holds the slot: the group for slot 0, its member
    // for slot 1, and none for the slot below.
    reader.addProductReference(guidOf(*target), slots, 0, group.get());
    reader.addProductReference(guidOf(*target), slots, 1, member.get());
    reader.addProductReference(guidOf(*target), &kept, nullptr);
    // Only the group is passed, but the slot of its member has to go as well. Otherwise the next
    // call would write into slots whose owners were thrown away.
    reader.unregisterReferencesOf(group.get());
    reader.resolveReferences2Product(target);
    EXPECT_FALSE(slots[0]);
    EXPECT_FALSE(slots[1]);
    EXPECT_EQ(kept.get(), target.get());
    EXPECT_FALSE(reader.hasPendingReferences());
}

} // namespace
