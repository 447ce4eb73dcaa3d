s|^(   NUVRA:  \| UPDATES:  \|    BASE:  \|    SITE:  \|OLDPLACE:  ).*$|\1PATH|
s|^(PERSONAL:  )/.*$|\1PATH|
s|^(    PLUS:  )/.*$|\1PATH|
