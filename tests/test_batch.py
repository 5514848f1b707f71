"""Large batches mapped over worker processes, by concurrent.futures and by Dask's
distributed scheduler, give the results of a plain loop (the recipe of docs/batch.md)."""

import concurrent.futures
import multiprocessing
import random

import pytest

from pynumerra import options, rates

pytestmark = pytest.mark.slow  # run once, in the README's plain build

BATCH = 20_000


@pytest.fixture(scope="module")
def batch():
    rng = random.Random(7)
    return [
        (rng.uniform(50, 150), rng.uniform(-0.02, 0.1), rng.randrange(1, 13), rng.uniform(0, 30))
        for _ in range(BATCH)
    ]


def compound_rows(rows):
    """One task: a chunk of rows through the scalar function."""
    return [rates.compound_discrete(*row) for row in rows]


def chunks(rows, size=2_000):
    return [rows[i : i + size] for i in range(0, len(rows), size)]


def test_process_pool(batch):
    expected = [rates.compound_discrete(*row) for row in batch]
    context = multiprocessing.get_context("spawn")
    with concurrent.futures.ProcessPoolExecutor(max_workers=2, mp_context=context) as pool:
        results = [x for chunk in pool.map(compound_rows, chunks(batch)) for x in chunk]
    assert results == expected


def test_dask_distributed_local_cluster(batch):
    distributed = pytest.importorskip("distributed")
    bag = pytest.importorskip("dask.bag")
    dask_array = pytest.importorskip("dask.array")
    from pynumerra.vectorized import options as vector_options

    expected = [rates.compound_discrete(*row) for row in batch]
    lazy_S = dask_array.linspace(50.0, 150.0, BATCH, chunks=5_000)
    S = lazy_S.compute()
    with (
        distributed.LocalCluster(
            n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
        ) as cluster,
        distributed.Client(cluster) as client,
    ):
        # Scalar functions over a bag of rows.
        rows = bag.from_sequence(batch, npartitions=8)
        assert rows.starmap(rates.compound_discrete).compute() == expected
        # Array functions over a lazy Dask array: the graph holds the ufunc, by name.
        lazy = vector_options.profit_call(lazy_S, lazy_S[::-1], 5.0, 0.05, 1.0)
        assert isinstance(lazy, dask_array.Array)
        result = lazy.compute()
        assert client.scheduler_info()["workers"]
    expected = [options.profit_call(s, k, 5.0, 0.05, 1.0) for s, k in zip(S, S[::-1])]
    assert result.tolist() == expected
