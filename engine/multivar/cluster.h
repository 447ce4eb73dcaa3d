// The built-in cluster commands: _cluster (partitions, hierarchical and
// single-linkage clusterings, and measures against one observation) and
// _clustermat (a hierarchical clustering from a dissimilarity matrix).
#pragma once

[[nodiscard]] int cluster_cmd();
[[nodiscard]] int clustermat_cmd();

// The result-variable options of a clustering engine, each name(varname)
// one word of at most 32 characters, read in order into names (40 bytes
// each); the first absent one prints "NAME() option required", 198.
struct ClusNameOption {
  const char *name;
  int minlen;
};
[[nodiscard]] int clus_name_options(const ClusNameOption *opts, int n, char (*names)[40]);

// kmeans(k) or kmedians partition under the measure; reads its own options.
[[nodiscard]] int clus_kmeans(int k, int code, double param);
// Hierarchical clustering with the linkage code (1 average, 2 complete, 3
// single, 4 median, 5 waverage, 6 centroid, 7 wards) under the measure, or
// from the dissimilarity matrix dmatrix (code 0); reads its own options.
[[nodiscard]] int hclust_run(int code, double param, int linkage, const char *dmatrix);
// For every selected observation the measure against observation compare
// over the command's variables, into variable result (double).
[[nodiscard]] int clus_measures(int result, int compare, int code, double param,
                                bool propcompares, bool propvars);
