// Item strings and the inventory text: any text reads or is refused, and what reads writes
// back to text that reads to the same stacks.
#include "engine/inventory/inventory.h"
#include "engine/inventory/stack.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  const std::string_view text = fuzz::as_text(data, size);
  if (auto stack = ItemStack::parse(text)) {
    auto again = ItemStack::parse(stack->to_string());
    fuzz::check(again && *again == *stack, "an item string reads back as the same stack");
    // The stack as one slot of an inventory text.
    Inventory inv;
    inv.set_list("main", {*stack});
    InventoryParse back = deserialize_inventory(inv.serialize());
    fuzz::check(back.inventory && *back.inventory == inv, "a stack survives the inventory text");
  }
  InventoryParse parsed = deserialize_inventory(text);
  if (parsed.inventory) {
    const std::string written = parsed.inventory->serialize();
    InventoryParse again = deserialize_inventory(written);
    fuzz::check(again.inventory && again.inventory->serialize() == written, "inventory text reads back");
  }
  return 0;
}
