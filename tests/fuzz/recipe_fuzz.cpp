// A recipe's bytes, as anyone able to hand the user a file could write them: reading never
// crashes, and a recipe read from them is written back as a text that reads to the very
// same steps (so that what the window saves is what it ran), every step's values within
// what CheckStep allows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "recipes/recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tamsor::RecipeRead read = tamsor::ParseRecipe(text);
  if (!read.recipe)
    return 0;
  for (const tamsor::RecipeStep& step : read.recipe->steps) {
    if (tamsor::CheckStep(step))
      std::abort();
  }
  const tamsor::RecipeRead again = tamsor::ParseRecipe(tamsor::RecipeText(*read.recipe));
  if (!again.recipe || !(*again.recipe == *read.recipe))
    std::abort();
  return 0;
}
