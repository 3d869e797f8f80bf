#pragma once

#include "platform/Result.h"

class TDatabaseModule;

// The sales prices of the products added after the one with id lastIdBefore (an import's new
// products), computed as TDatabaseModule::RecalcProductPrices computes every product's.
Result RecalcNewProductPrices(TDatabaseModule &m, int lastIdBefore);
